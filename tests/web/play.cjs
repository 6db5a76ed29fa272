"use strict";
// Plays the web build in headless Chromium as a phone would, and compares it with the desktop game.
// Started by tests/web/run, which installs the DevTools client and names everything on the command line:
//
//   node play.cjs --modules DIR --chromium FILE --site DIR --mishap FILE --resources DIR --script FILE
//                 --busy-script FILE --results DIR [--page-args "ARGS"] [--page-checks LIST] [--main no]
//                 [--blank FILE] [--served-checks yes|no]
//
// 1. The desktop game plays the input script headless and writes its pictures (the reference).
// 2. A phone (touch, 390 x 844 CSS pixels at pixel ratio 3, a mobile browser) opens the page from a local
//    server on a new, empty profile, and plays the same script by touch: its press, move and release lines
//    become one finger's touches, its waits count the page's frames (and real time), and each `wait until`
//    waits for the page's state named after `# web:` on its line. At each `screenshot` line the page's 9:16
//    picture is captured and compared with the desktop's.
// 3. Half a second later the page is reloaded, then opened by a second browser process on the same profile: the stored level and
//    money must be what the script left.
// 4. The figures: first frame, a level playable, and the frame time of the busy level's accident, played
//    by its own script (--busy-script) the same way, and the page's memory after it. No page error and no
//    console error is allowed.
// 5. The page's own checks (page_checks.cjs), each on a new browser: sound, storage failures, load failures,
//    keys, words for assistive technology, the phone on its side.
// 6. Unless --served-checks no: the site as src/app/web/serve.cjs serves it (load.cjs): the bytes sent, the
//    loading screen, first frame and level on a fast and a throttled link, offline, an update.
// Steps 1-4 and 6 are left out with --main no; --blank FILE sends that page script empty, a page broken on purpose.
const fs = require("fs");
const path = require("path");
const http = require("http");
const os = require("os");
const { spawnSync, execFileSync } = require("child_process");

const SCREEN = { w: 1080, h: 1920 };  // the game's screen, in pixels, y upwards
const PLAY_BUTTON = { x: 540, y: 810 };  // the start panel's PLAY, as tests/web/first_level.txt presses it
const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  userAgent:
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36",
};
// How far the page's picture may be from the desktop's: the mean difference of a channel (0-255) and the
// share of pixels that are far off (a channel more than FAR_OFF away), on both pictures scaled to 270 x 480.
// The web build draws with GLES2 and the desktop's pictures with the software renderer, and the reward and
// the snow come from random numbers, so a few pixels always differ.
const MEAN_LIMIT = 10, FAR_OFF = 64, FAR_SHARE_LIMIT = 0.04, COMPARE_W = 270, COMPARE_H = 480;
// And how sharp it is, at the game's full 1080 x 1920: the detail a picture loses when drawn at a third of
// the size and blown up again, against the desktop's. A page drawn at pixel ratio 1 on the phone's ratio 3
// has little such detail left to lose; a sharp one loses about what the desktop's does.
const SHARP_LIMIT = 0.6, SHARP_FLOOR = 0.002;

// The longest step the game takes in one frame, in seconds: it steps by the real time, so a wait of S
// seconds also needs S / MAX_STEP frames when the frames are slow.
const MAX_STEP = 0.1;
// How long after the script the page is left before the reload: its storage is written in the background.
const SETTLE_SECONDS = 0.5;

const DESKTOP = { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
class TestFailure extends Error {}
const pageErrors = [];
const fail = (message) => { throw new TestFailure(message); };
const say = (message) => console.log(`web test: ${message}`);

function parseOptions(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) fail(`bad option ${argv[i]}`);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ["modules", "chromium", "site", "mishap", "resources", "script", "busy-script", "results"])
    if (!o[need]) fail(`--${need} is missing`);
  return o;
}

// ---- The script, read as moves for a finger ----

// The camera of the level's play scene, to turn `world X Y` into screen pixels, is named in the script by a
// `# web: camera X Y HALF_HEIGHT` line (and checked on the desktop with an expect); the game's arguments for
// both runs by a `# web: args ...` line.
function readScript(file) {
  const steps = [];
  let camera = null, args = [];
  fs.readFileSync(file, "utf8").split("\n").forEach((raw, index) => {
    const line = index + 1;
    const hash = raw.search(/(^|\s)#/);
    const code = (hash >= 0 ? raw.slice(0, hash) : raw).trim();
    const comment = hash >= 0 ? raw.slice(hash).replace(/^\s*#\s*/, "") : "";
    const web = /^web:\s*(.*)$/.exec(comment);
    const words = code.split(/\s+/).filter(Boolean);
    if (!code) {
      const cam = web && /^camera\s+(\S+)\s+(\S+)\s+(\S+)$/.exec(web[1]);
      if (cam) camera = { x: Number(cam[1]), y: Number(cam[2]), half: Number(cam[3]) };
      const given = web && /^args\s+(.*)$/.exec(web[1]);
      if (given) args = given[1].split(/\s+/).filter(Boolean);
      return;
    }
    const where = (rest) => {
      if (rest[0] === "world") {
        if (!camera) fail(`${file}:${line}: a world position before the "# web: camera" line`);
        const k = (2 * camera.half) / SCREEN.h;  // world units per screen pixel
        return { x: (Number(rest[1]) - camera.x) / k + SCREEN.w / 2, y: (Number(rest[2]) - camera.y) / k + SCREEN.h / 2 };
      }
      return { x: Number(rest[0]), y: Number(rest[1]) };
    };
    const [command, ...rest] = words;
    if (command === "press" || command === "move" || command === "release") {
      steps.push({ line, kind: command, at: where(rest) });
    } else if (command === "wait" && rest[0] === "until") {
      const until = web && /^(\w+)\s+(\S+)$/.exec(web[1]);
      if (!until) fail(`${file}:${line}: a "wait until" needs "# web: KEY VALUE" (a key of mishap.state())`);
      const t = /timeout\s+(\S+)$/.exec(code);
      const seconds = !t ? 10 : t[1].endsWith("f") ? Number(t[1].slice(0, -1)) / 60 : Number(t[1]);
      steps.push({ line, kind: "until", key: until[1], value: until[2], seconds });
    } else if (command === "wait") {
      // N frames; or S seconds, and at least as many frames as the game needs to go S seconds on when
      // frames are slow (it steps by the real time, at most MAX_STEP a frame)
      const frames = rest[0].endsWith("f");
      const seconds = frames ? 0 : Number(rest[0]);
      steps.push({ line, kind: "wait", seconds,
        frames: frames ? Number(rest[0].slice(0, -1)) : Math.ceil(seconds / MAX_STEP) });
    } else if (command === "screenshot") {
      steps.push({ line, kind: "screenshot", file: rest.join(" ") });
    } else if (command === "expect" || command === "state") {
      // checks of the desktop run
    } else {
      fail(`${file}:${line}: the browser test does not play "${command}" lines`);
    }
  });
  return { file, steps, args };
}

// Screen pixels (y upwards) to the page's CSS pixels: the 9:16 picture sits in the middle of the window,
// with bars above and below (or beside) it, as the game letterboxes it.
function pictureRect() {
  const { width, height } = PHONE.viewport;
  const k = Math.min(width / 9, height / 16);
  return { x: (width - 9 * k) / 2, y: (height - 16 * k) / 2, width: 9 * k, height: 16 * k };
}
function toPage(p) {
  const v = pictureRect();
  return { x: v.x + (p.x / SCREEN.w) * v.width, y: v.y + (1 - p.y / SCREEN.h) * v.height };
}

// ---- The desktop reference ----

function playDesktop(o, dir, script) {
  fs.mkdirSync(dir, { recursive: true });
  const run = spawnSync(
    o.mishap,
    ["--headless", "--resources", o.resources, "--data-dir", "data", "--seed", "1", ...script.args,
      "--script", script.file, "--trace", "trace.jsonl"],
    { cwd: dir, encoding: "utf8" },
  );
  if (run.status !== 0)
    fail(`the desktop run of ${script.file} failed (exit ${run.status}): ${(run.stderr || "").trim()}`);
  say(`the desktop played ${path.basename(script.file)}`);
}

// ---- Pictures ----

// The picture as raw RGB at the comparison size, by ImageMagick (scripts/setup installs it).
function rgb(file) {
  return execFileSync("convert", [file, "-alpha", "off", "-resize", `${COMPARE_W}x${COMPARE_H}!`, "-depth", "8", "rgb:-"], {
    maxBuffer: 64 << 20,
  });
}

function compare(webFile, desktopFile, diffFile) {
  const a = rgb(webFile), b = rgb(desktopFile);
  let sum = 0, far = 0;
  for (let i = 0; i < a.length; i += 3) {
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(a[i + c] - b[i + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > FAR_OFF) far++;
  }
  // For a person to look at: the difference, brightened, at half the screen's size.
  execFileSync("convert", [webFile, "-resize", "540x960!", desktopFile, "-resize", "540x960!", "-compose",
    "difference", "-composite", "-level", "0%,25%", diffFile]);
  return { mean: sum / a.length, farShare: far / (a.length / 3), sharpness: detail(webFile) / detail(desktopFile),
    detail: detail(desktopFile) };
}

function detail(file) {
  const size = `${SCREEN.w}x${SCREEN.h}!`;
  return Number(execFileSync("convert", [file, "-alpha", "off", "-colorspace", "gray", "-resize", size, "(", "+clone",
    "-resize", "33.333%", "-resize", size, ")", "-compose", "difference", "-composite", "-format", "%[fx:mean]", "info:"],
  { encoding: "utf8" }));
}

// ---- The page ----

// blank: a page script sent empty, for a page broken on purpose (tests/web/run --blank).
function serve(site, reference, blank) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json", ".css": "text/css" };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let root = site, rel = decodeURIComponent(url.pathname);
    if (rel.startsWith("/reference/")) { root = reference; rel = rel.slice("/reference".length); }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    if (blank && path.basename(file) === blank) res.end("");
    else fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Every page error and console error of a launch, unless the launch expects them (a page broken by a check).
async function launch(chromium, o, profile, log, device = PHONE, errors = pageErrors) {
  const uid = process.getuid?.();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: o.chromium,
    headless: true,
    chromiumSandbox: uid !== 0,  // root cannot have the sandbox
    args: [
      "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
      "--disable-quic",
      "--enable-unsafe-swiftshader",  // WebGL on the software GPU: a headless machine has no other
      "--autoplay-policy=document-user-activation-required",  // a phone's rule for audio
    ],
    ...device,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.on("console", (m) => {
    log.write(`${m.type()}: ${m.text()}\n`);
    if (m.type() === "error" && errors) errors.push(`console error: ${m.text()} (${m.location().url})`);
  });
  page.on("pageerror", (e) => {
    log.write(`page error: ${e.message}\n`);
    if (errors) errors.push(`page error: ${e.message}`);
  });
  return { context, page };
}

async function open(page, url, what) {
  const response = await page.goto(url, { waitUntil: "load", timeout: 30000 });
  if (!response || !response.ok()) fail(`${what}: the page did not load (${response ? response.status() : "no answer"})`);
  try {
    await page.waitForFunction(() => window.mishap && window.mishap.ready, null, { timeout: 30000, polling: 50 });
  } catch {
    fail(`${what}: the game drew no first frame within 30 s (mishap.ready stayed false; see console.log)`);
  }
}

const state = (page) => page.evaluate(() => window.mishap.state());

async function waitFor(page, what, test, arg, seconds) {
  try {
    await page.waitForFunction(test, arg, { timeout: seconds * 1000, polling: "raf" });
  } catch {
    fail(`${what}, state ${JSON.stringify(await state(page))}`);
  }
}

// At least this many of the page's frames and this much real time; a slow page gets more real time.
async function waitFrames(page, at, frames, seconds = 0) {
  const start = Date.now(), until = (await state(page)).frames + frames;
  await waitFor(page, `${at}: the page did not draw ${frames} frames`, (n) => window.mishap.state().frames >= n,
    until, 10 + frames / 5 + seconds);
  const left = seconds * 1000 - (Date.now() - start);
  if (left > 0) await new Promise((resolve) => setTimeout(resolve, left));
}

// PLAY on the start panel, by touch; the level must then take a drag.
async function tapPlay(page, what) {
  const p = toPage(PLAY_BUTTON);
  await page.touchscreen.tap(p.x, p.y);
  await waitFor(page, `${what}: the level never took a drag after PLAY`, () => window.mishap.state().playable,
    null, 20);
}

async function playSteps(page, cdp, script, o, desktopDir, pictures) {
  const rect = pictureRect();
  let finger = null;
  const touch = (type, p) =>
    cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id: 0, radiusX: 4, radiusY: 4, force: 1 }],
    });
  for (const step of script.steps) {
    const at = `${path.basename(script.file)}:${step.line}`;
    if (step.kind === "press") {
      finger = toPage(step.at);
      await touch("touchStart", finger);
    } else if (step.kind === "move") {
      finger = toPage(step.at);
      await touch("touchMove", finger);
    } else if (step.kind === "release") {
      const p = toPage(step.at);
      if (!finger || p.x !== finger.x || p.y !== finger.y) await touch("touchMove", p);
      await touch("touchEnd", p);
      finger = null;
    } else if (step.kind === "wait") {
      await waitFrames(page, at, step.frames, step.seconds);
    } else if (step.kind === "until") {
      await waitFor(page, `${at}: mishap.state().${step.key} never became ${step.value}`,
        ([k, v]) => String(window.mishap.state()[k]) === v, [step.key, step.value], 3 * step.seconds + 5);
    } else if (step.kind === "screenshot") {
      const name = path.basename(step.file);
      const web = path.join(o.results, `web-${name}`), desktop = path.join(desktopDir, step.file);
      await page.screenshot({ path: web, clip: rect });
      await page.screenshot({ path: path.join(o.results, `phone-${name}`) });  // the whole screen, bars too
      const d = compare(web, desktop, path.join(o.results, `diff-${name}`));
      pictures.push({ name, ...d });
      const verdict = `${name}: mean difference ${d.mean.toFixed(2)} (at most ${MEAN_LIMIT}), ` +
        `${(100 * d.farShare).toFixed(2)} % of the pixels far off (at most ${100 * FAR_SHARE_LIMIT} %)`;
      if (d.mean > MEAN_LIMIT || d.farShare > FAR_SHARE_LIMIT)
        fail(`${at}: the page's picture is not the desktop's: ${verdict}; see ${o.results}`);
      const sharp = `${name}: ${(100 * d.sharpness).toFixed(0)} % of the desktop's detail (at least ${100 * SHARP_LIMIT} %)`;
      if (d.detail > SHARP_FLOOR && d.sharpness < SHARP_LIMIT)
        fail(`${at}: the page's picture is blurred: ${sharp}; see ${o.results}`);
      say(`the page shows ${verdict}; ${sharp}`);
    }
  }
}

// From the page's start, looked at every frame: when the level first takes a drag (window.__playableAt).
function watchPlayable() {
  const look = () => {
    let playable = false;
    try {
      playable = window.mishap.state().playable;
    } catch {}  // the game is not there yet
    if (playable) window.__playableAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

function noErrors(what) {
  if (pageErrors.length) fail(`${what}: the page reported ${pageErrors.length} error(s), the first: ${pageErrors[0]}`);
}

async function main() {
  const o = parseOptions(process.argv.slice(2));
  const { chromium } = require(path.join(o.modules, "node_modules", "playwright-core"));
  fs.rmSync(o.results, { recursive: true, force: true });
  fs.mkdirSync(o.results, { recursive: true });
  const desktopDir = path.join(o.results, "desktop");
  const first = readScript(o.script), busy = readScript(o["busy-script"]);
  if (o.main !== "no") {
    playDesktop(o, desktopDir, first);
    playDesktop(o, path.join(o.results, "desktop-busy"), busy);
  }

  const server = await serve(path.resolve(o.site), path.resolve(desktopDir), o.blank);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const extra = o["page-args"] ? o["page-args"].split(" ").filter(Boolean) : [];
  const url = (args) => {
    const all = [...args, ...extra];
    return all.length ? `${base}?args=${encodeURIComponent(all.join(" "))}` : base;
  };
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-profile-"));
  const log = fs.createWriteStream(path.join(o.results, "console.log"));
  const figures = {};
  let browser = null;
  try {
    // The level, the reloads and the figures; left out for a run of the page's own checks only (--main no).
    if (o.main !== "no") {
      // The first launch, on an empty profile: the first level by touch.
      browser = await launch(chromium, o, profile, log);
      let { page } = browser;
      const cdp = await browser.context.newCDPSession(page);
      await open(page, url([]), "first launch");
      figures.firstFrameMs = await page.evaluate(() => window.mishap.firstFrameMs);
      const pictures = [];
      await playSteps(page, cdp, first, o, desktopDir, pictures);
      // The browser's storage is written after the game's save, in the background: a tab closed half a
      // second after the reward, as a player would close it, must find it kept.
      await waitFrames(page, "after the script", Math.ceil(SETTLE_SECONDS / MAX_STEP), SETTLE_SECONDS);
      const kept = await state(page);
      if (!(kept.level > 1)) fail(`the first level was played, but the stored level is ${kept.level}`);
      // What the player saw was also told in words: the level with its hint, the result with its reward.
      const told = await page.evaluate(() => window.mishap.announced || null);
      if (told && !(told.some((t) => /^Level 1\b/.test(t)) && told.some((t) => /Reward \+\d+ coins/.test(t))))
        fail(`the level's opening and its reward were not both announced: ${JSON.stringify(told)}`);
      say(`after the first level: level ${kept.level}, money ${kept.money}`);

      // The same tab reloaded, then a second browser process on the same profile (a closed tab).
      const check = async (what) => {
        await waitFor(page, `${what}: the stored progress never loaded`, () => window.mishap.state().storageReady,
          null, 20);
        const s = await state(page);
        if (s.level !== kept.level || s.money !== kept.money)
          fail(`${what}: progress not kept: level ${s.level}, money ${s.money} (was level ${kept.level}, money ${kept.money})`);
        say(`${what}: level ${s.level} and money ${s.money} kept`);
      };
      await page.reload({ waitUntil: "load" });
      await page.waitForFunction(() => window.mishap && window.mishap.ready, null, { timeout: 30000 });
      await check("after a reload");
      await browser.context.close();
      browser = await launch(chromium, o, profile, log);
      page = browser.page;
      await browser.context.addInitScript(watchPlayable);
      await open(page, url([]), "second browser");
      await check("in a new browser on the same profile");
      // Played at once: PLAY as soon as the page is drawn and the progress loaded.
      await tapPlay(page, "second browser");
      // The look at the page's frames may come after the test's own in the frame that made the level playable.
      await waitFor(page, "second browser: the level took a drag, but the page's own look never saw it",
        () => window.__playableAt !== undefined, null, 10);
      figures.playableMs = await page.evaluate(() => window.__playableAt);

      // The busy level's accident, played by touch the same way; the frame time is the mean of its last 60
      // frames, the first second of the accident.
      await open(page, url(busy.args), path.basename(busy.file));
      await playSteps(page, await browser.context.newCDPSession(page), busy, o, null, pictures);
      figures.busyScript = path.basename(busy.file);
      figures.busyArgs = busy.args.join(" ");
      figures.busyFrameMs = await page.evaluate(() => window.mishap.frameMs());
      // And what a player sees: the mean time from one drawn frame to the next, over the next 30.
      figures.busyIntervalMs = await page.evaluate(
        () =>
          new Promise((resolve) => {
            const times = [];
            const tick = (t) => {
              times.push(t);
              if (times.length > 30) resolve((times[30] - times[0]) / 30);
              else requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
          }),
      );
      await page.screenshot({ path: path.join(o.results, "phone-busy.png") });
      figures.pictures = pictures;
      const served = require("./load.cjs");
      figures.memory = await served.memory(page, await browser.context.newCDPSession(page));
      noErrors("the level, the reloads and the busy level");
      await browser.context.close();
      browser = null;

      // The page as it is served: its bytes, its loading screen and times, offline, an update (load.cjs). Its
      // browsers hold files back and go offline on purpose, so their console is not held to the rule above.
      if (o["served-checks"] !== "no") {
        const quietLaunch = (c, options, dir, logFile) => launch(c, options, dir, logFile, PHONE, null);
        Object.assign(figures, await served.checkServedSite({ chromium, o, log, launch: quietLaunch, open, waitFor,
          waitFrames, tapPlay, playSteps, state, fail, say, first, desktopDir, watchPlayable }));
      }
    }

    // The page's own promises, each on a browser of its own (tests/web/page_checks.cjs).
    const wanted = (o["page-checks"] || "all").split(",");
    const { checks } = require("./page_checks.cjs");
    const ctx = {
      url, origin: base.replace(/\/$/, ""), fail, say, waitFor, tapPlay, state, open, playPoint: toPage(PLAY_BUTTON),
      shot: (p, name) => p.screenshot({ path: path.join(o.results, name) }),
      playLevel: (p, session) =>
        playSteps(p, session, { ...first, steps: first.steps.filter((step) => step.kind !== "screenshot") }, o, null, []),
      newPage: async (options) => {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-web-check-"));
        const device = options.desktop ? DESKTOP
          : options.landscape ? { ...PHONE, viewport: { width: PHONE.viewport.height, height: PHONE.viewport.width } } : PHONE;
        const opened = await launch(chromium, o, dir, log, device, options.errorsExpected ? null : pageErrors);
        if (options.init) await opened.context.addInitScript(options.init);
        if (options.missing)
          await opened.context.route(`**/${options.missing}`, (r) => r.fulfill({ status: 404, body: "" }));
        return { ...opened, close: async () => {
          await opened.context.close().catch(() => {});
          fs.rmSync(dir, { recursive: true, force: true });
        } };
      },
    };
    for (const [name, check] of Object.entries(checks)) {
      if (!wanted.includes("all") && !wanted.includes(name)) continue;
      try {
        await check(ctx);
        noErrors(`the ${name} check`);
      } catch (e) {
        if (e instanceof TestFailure) fail(`${name} check: ${e.message}`);
        throw e;
      }
    }
  } finally {
    if (browser) await browser.context.close().catch(() => {});
    browser = null;
    server.close();
    log.end();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (o.main === "no") {
    say(`passed: ${o["page-checks"]}`);
    return;
  }
  fs.writeFileSync(path.join(o.results, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  say(`first frame at ${figures.firstFrameMs.toFixed(0)} ms after the page began loading`);
  say(`level playable at ${figures.playableMs.toFixed(0)} ms after the page began loading ` +
    "(a new browser on a stored game, PLAY tapped as soon as the page was drawn and the progress loaded)");
  say(`${figures.busyScript} (${figures.busyArgs}): ${figures.busyFrameMs.toFixed(2)} ms of work a frame ` +
    `(mean of 60, mishap.frameMs()), a frame drawn every ${figures.busyIntervalMs.toFixed(1)} ms`);
  say(`after the busy level: ${(figures.memory.wasmMemoryBytes / 2 ** 20).toFixed(1)} MiB of game memory, ` +
    `${(figures.memory.jsHeapUsedBytes / 2 ** 20).toFixed(1)} MiB of script heap`);
  say(`passed; pictures in ${o.results}`);
}

// The script reader and the server serve tests/web/firefox.cjs too.
module.exports = { readScript, serve, SCREEN, TestFailure };

if (require.main === module)
  main().catch((e) => {
    console.error(`web test: ${e instanceof TestFailure ? "" : "error: "}${e instanceof TestFailure ? e.message : e.stack}`);
    process.exit(1);
  });
