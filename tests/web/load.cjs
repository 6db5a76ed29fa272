"use strict";
// The page as it is served (src/app/web/serve.cjs, what `scripts/web --serve` runs): the bytes it sends, the
// loading screen, the first frame and the first playable level on a fast and on a slow link, a start with no
// network, and an update of the site. Called by play.cjs with its helpers, each check on a new profile:
//
// 1. A first visit on the fast link, then on the slow one (DevTools network emulation, SLOW_LINK): what
//    went over the wire per file (and that the large files came compressed), the first frame, the level
//    playable; the loading screen at the first paint (the name and the bar, not a black page).
// 2. The slow line: mishap.data held back until the loading screen says how far it is.
// 3. Offline: once the service worker keeps the site, the network goes and a reload plays level 1 by
//    touch (the pictures compared as in play.cjs); the first frame of that start.
// 4. An update: the served site becomes a new version (index.html changed, finish_site.cjs run again); the
//    next launch finds it, the one after that runs it, and the progress of 3 is still there.
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const WEB = path.join(__dirname, "..", "..", "src", "app", "web");
const ICONS = path.join(__dirname, "..", "..", "dist", "web");
// The throttled link of the figures: 9 Mbit/s each way, 60 ms of latency.
const SLOW_LINK = { offline: false, latency: 60, downloadThroughput: (9e6 / 8), uploadThroughput: (9e6 / 8) };
const LARGE = ["mishap.wasm", "mishap.data", "mishap.js"];

// The mean brightness (0-255) of a picture, by ImageMagick.
const brightness = (file) =>
  Number(execFileSync("convert", [file, "-colorspace", "gray", "-format", "%[fx:255*mean]", "info:"]).toString());

async function served(server) {
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return `http://127.0.0.1:${server.address().port}/`;
}

// A first visit on a new profile: the figures, and what each file cost on the wire.
async function firstVisit(t, base, { throttled, name }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-load-"));
  const browser = await t.launch(t.chromium, t.o, profile, t.log);
  try {
    const { page, context } = browser;
    await context.addInitScript(t.watchPlayable);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
    if (throttled) await cdp.send("Network.emulateNetworkConditions", SLOW_LINK);
    const requests = new Map();
    cdp.on("Network.responseReceived", ({ requestId, response }) => {
      const file = new URL(response.url).pathname.replace(/^\//, "") || "index.html";
      requests.set(requestId, { file, encoding: response.headers["content-encoding"] || response.headers["Content-Encoding"] || "", bytes: 0 });
    });
    cdp.on("Network.loadingFinished", ({ requestId, encodedDataLength }) => {
      const r = requests.get(requestId);
      if (r) r.bytes = encodedDataLength;
    });
    // The how-to-play card is left out: the level takes a drag as soon as PLAY is tapped.
    await page.goto(`${base}?args=${encodeURIComponent("--pref how_to_play_seen=1")}`, { waitUntil: "commit", timeout: 30000 });
    let firstPaint = null;
    if (throttled) {
      // The loading screen, as soon as it is on the screen: the game's name, the bar.
      await t.waitFor(page, `${name}: the loading screen never showed`,
        () => { const box = document.getElementById("loading"); return box && !box.hidden && box.offsetHeight > 0; }, null, 20);
      firstPaint = path.join(t.o.results, "loading-first-paint.png");
      await page.screenshot({ path: firstPaint });
    }
    await page.waitForFunction(() => window.mishap && window.mishap.ready, null, { timeout: 60000, polling: 50 })
      .catch(() => t.fail(`${name}: the game drew no first frame within 60 s`));
    const loadingGone = await page.evaluate(() => document.getElementById("loading").hidden);
    if (!loadingGone) t.fail(`${name}: the loading screen is still up over the first frame`);
    const firstFrameMs = await page.evaluate(() => window.mishap.firstFrameMs);
    await t.tapPlay(page, name);
    await t.waitFor(page, `${name}: the page's own look never saw the level playable`,
      () => window.__playableAt !== undefined, null, 10);
    const playableMs = await page.evaluate(() => window.__playableAt);
    const files = {};
    for (const r of requests.values()) files[r.file] = { bytes: (files[r.file]?.bytes || 0) + r.bytes, encoding: r.encoding };
    for (const file of LARGE) {
      if (!files[file]) t.fail(`${name}: the page never fetched ${file}`);
      if (files[file].encoding !== "br")
        t.fail(`${name}: ${file} came ${files[file].encoding ? "as " + files[file].encoding : "uncompressed"}, not as brotli`);
    }
    const bytes = Object.values(files).reduce((sum, f) => sum + f.bytes, 0);
    if (firstPaint) {
      // Not the black page of before: the name and the bar on it.
      const light = brightness(firstPaint);
      if (!(light > 2)) t.fail(`${name}: the loading screen is black (mean brightness ${light.toFixed(2)}; see ${firstPaint})`);
    }
    t.say(`${name}: ${(bytes / 1e6).toFixed(2)} MB over the wire; first frame at ${firstFrameMs.toFixed(0)} ms, ` +
      `the level playable at ${playableMs.toFixed(0)} ms`);
    return { bytes, files, firstFrameMs, playableMs };
  } finally {
    await browser.context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The line for a slow link: mishap.data held back until the loading screen has said how far it is.
async function slowLine(t, base) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-load-"));
  const browser = await t.launch(t.chromium, t.o, profile, t.log);
  try {
    const { page } = browser;
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route("**/mishap.data", async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(base, { waitUntil: "commit" });
    await t.waitFor(page, "the loading screen never said it was still loading",
      () => /^Loading, [0-9]+ %/.test(document.getElementById("loading-line").textContent) &&
        !document.getElementById("loading-line").hidden, null, 20);
    const shot = path.join(t.o.results, "loading-slow.png");
    await page.screenshot({ path: shot });
    release();
    await page.waitForFunction(() => window.mishap && window.mishap.ready, null, { timeout: 30000, polling: 50 })
      .catch(() => t.fail("the game drew no first frame after mishap.data came late"));
    t.say(`a slow load says so in words (${path.basename(shot)})`);
  } finally {
    await browser.context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Waits until an async test in the page holds (page.evaluate awaits it; waitForFunction would not).
async function waitForAsync(t, page, what, test, arg, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await page.evaluate(test, arg).catch(() => false)) return;
    if (Date.now() > end) {
      const worker = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return { caches: await caches.keys(), installing: !!(r && r.installing), waiting: !!(r && r.waiting),
          active: !!(r && r.active) };
      }).catch((e) => String(e));
      t.fail(`${what} within ${seconds} s (service worker ${JSON.stringify(worker)})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The site's caches in the page, and the version the served sw.js names.
const cachesIn = (page) => page.evaluate(() => caches.keys());
function servedVersion(t, site) {
  const file = path.join(site, "sw.js");
  const found = fs.existsSync(file) && /const VERSION = "([0-9a-f]+)"/.exec(fs.readFileSync(file, "utf8"));
  if (!found) t.fail(`the site has no service worker with a version (${fs.existsSync(file) ? "no VERSION in" : "no"} sw.js)`);
  return found[1];
}

async function offlineAndUpdate(t, base, site) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-load-"));
  let browser = await t.launch(t.chromium, t.o, profile, t.log);
  const result = {};
  try {
    let { page, context } = browser;
    await context.addInitScript(t.watchPlayable);
    await t.open(page, base, "before going offline");
    const first = servedVersion(t, site);
    await waitForAsync(t, page, "the service worker never kept the site",
      async (v) => (await caches.keys()).includes(`mishap-site-${v}`) &&
        !!(navigator.serviceWorker.controller || (await navigator.serviceWorker.ready).active),
      first, 30);

    // 3. No network: the page and the game from the service worker, and level 1 played by touch.
    await context.setOffline(true);
    await page.reload({ waitUntil: "load" });
    await page.waitForFunction(() => window.mishap && window.mishap.ready, null, { timeout: 30000, polling: 50 })
      .catch(() => t.fail("offline: the game drew no first frame (the service worker did not start it)"));
    result.offlineFirstFrameMs = await page.evaluate(() => window.mishap.firstFrameMs);
    const cdp = await context.newCDPSession(page);
    await t.playSteps(page, cdp, t.first, t.o, t.desktopDir, []);
    await t.waitFor(page, "offline: the level was won, but not stored", () => window.mishap.state().level > 1, null, 10);
    // Its storage is written in the background, as in play.cjs.
    await t.waitFrames(page, "offline, after the level", 30, 0.5);
    const won = await t.state(page);
    t.say(`offline: started in ${result.offlineFirstFrameMs.toFixed(0)} ms from the service worker, level 1 ` +
      `played by touch (level ${won.level}, money ${won.money})`);
    await context.setOffline(false);
    await browser.context.close();

    // 4. A new version of the site, made as the build makes it.
    const index = path.join(site, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="mishap-test" content="second version">'));
    execFileSync(process.execPath, [path.join(WEB, "finish_site.cjs"), "--site", site, "--source", WEB, "--icons", ICONS]);
    const second = servedVersion(t, site);
    if (second === first) t.fail("a changed index.html made no new version of the site");
    // The next launch still runs the kept version, and finds the new one.
    browser = await t.launch(t.chromium, t.o, profile, t.log);
    page = browser.page;
    await t.open(page, base, "the launch after the new version");
    // Chromium's own look for a new sw.js comes as the page closes, which closing the whole browser here
    // cuts short, and the page's own question in its first seconds may go unanswered under the test's
    // control; so the test asks, through the page's own function, once it runs.
    const asked = await page.evaluate(() => window.mishapLoading.lookForNewVersion());
    if (!asked) t.fail("the launch after the new version: the page has no service worker to ask");
    await waitForAsync(t, page, `the new version ${second} never replaced ${first}`,
      async ([v]) => { const keys = await caches.keys(); return keys.length === 1 && keys[0] === `mishap-site-${v}`; },
      [second], 30);
    await browser.context.close();
    // The launch after that runs it, with the progress kept.
    browser = await t.launch(t.chromium, t.o, profile, t.log);
    page = browser.page;
    await t.open(page, base, "after the update");
    const marked = await page.evaluate(() => !!document.querySelector('meta[name="mishap-test"]'));
    if (!marked)
      t.fail(`after the update: the page is still the old version (caches ${JSON.stringify(await cachesIn(page))}, ` +
        `controlled by ${await page.evaluate(() => navigator.serviceWorker.controller ? "the service worker" : "nothing")})`);
    await t.waitFor(page, "after the update: the stored progress never loaded", () => window.mishap.state().storageReady, null, 20);
    const after = await t.state(page);
    if (after.level !== won.level || after.money !== won.money)
      t.fail(`after the update: progress not kept: level ${after.level}, money ${after.money} (was ${won.level}, ${won.money})`);
    t.say(`the new version ${second} replaced ${first} at the next launch; level ${after.level} and money ${after.money} kept`);
    return result;
  } finally {
    await browser.context.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Everything above, on a copy of the site (the update changes it), served as scripts/web --serve serves it.
async function checkServedSite(t) {
  const { createServer } = require(path.join(WEB, "serve.cjs"));
  const site = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-site-"));
  fs.cpSync(t.o.site, site, { recursive: true, preserveTimestamps: true });
  const server = createServer(site);
  try {
    const base = await served(server);
    const fast = await firstVisit(t, base, { throttled: false, name: "fast link" });
    const slow = await firstVisit(t, base, { throttled: true, name: "9 Mbit/s, 60 ms" });
    await slowLine(t, base);
    const offline = await offlineAndUpdate(t, base, site);
    return {
      servedBytes: fast.bytes, servedFiles: fast.files,
      fastFirstFrameMs: fast.firstFrameMs, fastPlayableMs: fast.playableMs,
      throttledBytes: slow.bytes, throttledFirstFrameMs: slow.firstFrameMs, throttledPlayableMs: slow.playableMs,
      ...offline,
    };
  } finally {
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
}

// What the page holds after the busy level: the game's memory (WebAssembly) and the page's script heap.
async function memory(page, cdp) {
  const wasm = await page.evaluate(() => (window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0));
  const heap = await cdp.send("Runtime.getHeapUsage");
  return { wasmMemoryBytes: wasm, jsHeapUsedBytes: heap.usedSize };
}

module.exports = { checkServedSite, memory };
