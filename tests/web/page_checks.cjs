"use strict";
// The page's own promises, checked on the web build by tests/web/play.cjs after the level is played, each on
// a browser of its own: sound after the first tap under the phone's rule for audio, storage that fails
// gently (no IndexedDB, storage denied, a full quota), every load failure told in words, the browser's own
// keys, the words for assistive technology, and the note to turn a phone held on its side.
//
// Each check takes the context play.cjs gives (ctx: newPage(options) opening a browser on a new profile,
// url, origin, results, fail, say, waitFor, tapPlay) and throws through ctx.fail when the page breaks a
// promise.
const path = require("path");

// Counts what the game's audio callback writes: the callbacks and the samples that are not silence.
function countSamples() {
  window.__audio = { callbacks: 0, loud: 0 };
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", {
      get: () => handler,
      set: (f) => {
        // the game's handler, run as the browser would, then its output counted
        handler = f;
        node.addEventListener("audioprocess", (e) => {
          f.call(node, e);
          window.__audio.callbacks++;
          const data = e.outputBuffer.getChannelData(0);
          for (let i = 0; i < data.length; i++) if (data[i] !== 0) window.__audio.loud++;
        });
      },
    });
    return node;
  };
}

// Playwright's own evaluations count as a user's activation of the page, which would let the audio start
// without a tap: the page is read here through the DevTools protocol, as no user.
async function readAsNoUser(cdp, expression) {
  const r = await cdp.send("Runtime.evaluate", { expression, returnByValue: true, userGesture: false });
  return r.result.value;
}
async function waitAsNoUser(ctx, cdp, what, expression, seconds) {
  for (const end = Date.now() + seconds * 1000; ;) {
    if (await readAsNoUser(cdp, expression)) return;
    if (Date.now() > end) ctx.fail(what);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function checkSound(ctx) {
  const { page, context, close } = await ctx.newPage({ init: countSamples });
  try {
    const cdp = await context.newCDPSession(page);
    await page.goto(ctx.url([]), { waitUntil: "load" });
    await waitAsNoUser(ctx, cdp, "sound: the game drew no first frame", "!!(window.mishap && mishap.ready && Module.SDL2 && Module.SDL2.audioContext)", 30);
    const before = await readAsNoUser(cdp, "Module.SDL2.audioContext.state");
    if (before !== "suspended")
      ctx.fail(`sound: before any tap the audio is "${before}", not "suspended": the browser's rule for audio is not in force`);
    // One tap on PLAY, as a finger: down, then up.
    const at = ctx.playPoint;
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y, id: 0 }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await waitAsNoUser(ctx, cdp, "sound: after the first tap the audio never ran",
      "Module.SDL2.audioContext.state === 'running'", 10);
    await waitAsNoUser(ctx, cdp, "sound: the audio runs, but the game's sound callback wrote no samples that are not silence",
      "window.__audio.loud > 0", 10);
    ctx.say("sound: running after the first tap, and the game writes samples");
  } finally {
    await close();
  }
}

// ---- Storage that fails ----

const storageFaults = [
  {
    name: "no IndexedDB",
    init: () => Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true }),
  },
  {
    // as a browser that blocks the site's data answers: the open fails
    name: "storage denied",
    init: () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => {
          request.error = new DOMException("The user denied permission to access the database.", "SecurityError");
          if (request.onerror) request.onerror({ target: request, preventDefault() {} });
        });
        return request;
      };
    },
  },
];

async function noteShown(ctx, page, what) {
  await ctx.waitFor(page, `${what}: the player was not told that progress will not be kept`,
    () => /will be lost when the page closes/.test(document.getElementById("notice").textContent) &&
      !document.getElementById("notice").hidden, null, 20);
}

async function checkStorage(ctx) {
  for (const fault of storageFaults) {
    const { page, context, close } = await ctx.newPage({ init: fault.init });
    try {
      await ctx.open(page, ctx.url([]), fault.name);
      await noteShown(ctx, page, fault.name);
      await ctx.shot(page, `notice-${fault.name.replace(/ /g, "-")}.png`);
      await page.click("#notice button");
      await ctx.playLevel(page, await context.newCDPSession(page));
      const s = await ctx.state(page);
      if (!(s.level > 1)) ctx.fail(`${fault.name}: the level was won, but the game's level is ${s.level}`);
      if (!(await page.evaluate(() => document.getElementById("notice").hidden)))
        ctx.fail(`${fault.name}: the player was told again that progress will not be kept (once is enough)`);
      ctx.say(`${fault.name}: the player was told once, and the game played on to level ${s.level}`);
    } finally {
      await close();
    }
  }
  // A full quota (set before the page opens: the browser checks it when the site's storage is first used):
  // the progress of the level stays in memory, the player is told once, the game tries again on its own, and
  // once there is room again the progress is stored.
  const { page, context, close } = await ctx.newPage({});
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Storage.overrideQuotaForOrigin", { origin: ctx.origin, quotaSize: 1 });
    await ctx.open(page, ctx.url([]), "full quota");
    await ctx.waitFor(page, "full quota: the stored progress never loaded", () => window.mishap.state().storageReady, null, 20);
    await ctx.playLevel(page, cdp);
    await noteShown(ctx, page, "full quota");
    const s = await ctx.state(page);
    if (!(s.level > 1)) ctx.fail(`full quota: the level was won, but the game's level is ${s.level}`);
    await page.click("#notice button");
    const failures = (await page.evaluate(() => window.mishap.storage().failures));
    await ctx.waitFor(page, "full quota: the game did not try again to store the progress",
      (n) => window.mishap.storage().failures > n, failures, 20);
    if (!(await page.evaluate(() => document.getElementById("notice").hidden)))
      ctx.fail("full quota: the player was told again that progress will not be kept (once is enough)");
    await cdp.send("Storage.overrideQuotaForOrigin", { origin: ctx.origin });
    await ctx.waitFor(page, "full quota: once there was room, the progress was never stored",
      () => window.mishap.storage().mode === "browser", null, 40);
    await page.reload({ waitUntil: "load" });
    await ctx.waitFor(page, `full quota: after the reload the game never showed level ${s.level} and money ${s.money}`,
      ([level, money]) => window.mishap.ready && window.mishap.state().storageReady &&
        window.mishap.state().level === level && window.mishap.state().money === money, [s.level, s.money], 20);
    ctx.say(`full quota: played on, told once, and level ${s.level} stored once there was room`);
  } finally {
    await close();
  }
}

// ---- Failures in words ----

async function checkFailures(ctx) {
  for (const file of ["mishap.data", "mishap.wasm", "mishap.js"]) {
    const { page, close } = await ctx.newPage({ missing: file, errorsExpected: true });
    try {
      await page.goto(ctx.url([]), { waitUntil: "load" });
      await ctx.waitFor(page, `${file} missing: the page never said so in words with a reload button`,
        () => !document.getElementById("notice").hidden && /could not load/.test(document.getElementById("notice").textContent) &&
          document.querySelector("#notice button") !== null, null, 30);
      await ctx.shot(page, `notice-missing-${file}.png`);
      ctx.say(`${file} missing: the page says so and offers a reload`);
    } finally {
      await close();
    }
  }
  // No WebGL: told, and the big download never asked for.
  const asked = [];
  const { page, close } = await ctx.newPage({
    errorsExpected: true,
    init: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    },
  });
  try {
    page.on("request", (r) => asked.push(path.basename(new URL(r.url()).pathname)));
    await page.goto(ctx.url([]), { waitUntil: "load" });
    await ctx.waitFor(page, "no WebGL: the page never said so", () => /no WebGL/.test(document.getElementById("notice").textContent), null, 10);
    await ctx.shot(page, "notice-no-webgl.png");
    const big = asked.filter((f) => f === "mishap.data" || f === "mishap.wasm");
    if (big.length) ctx.fail(`no WebGL: the page still fetched ${big.join(", ")}`);
    ctx.say("no WebGL: the page says so and fetches nothing more");
  } finally {
    await close();
  }
}

// ---- The keyboard ----

// Which keys reach the game: a listener on the window in the bubbling phase, where the game's own are, hears
// only the keys the page lets through to the game.
function listenAsTheGame() {
  window.__reached = [];
  window.addEventListener("keydown", (e) => window.__reached.push(e.code));
}

async function checkKeys(ctx) {
  const { page, close } = await ctx.newPage({ desktop: true, init: listenAsTheGame });
  try {
    await ctx.open(page, ctx.url([]), "keys");
    // With no click first, the game's canvas has the keyboard.
    const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (focused !== "canvas") ctx.fail(`the game's canvas does not have the keyboard at the start (${focused || "nothing"} has)`);
    // Key events as the page's listeners see them: the browser's keys must reach neither the game nor have their
    // default action taken away; the game's keys must reach the game.
    const seen = await page.evaluate(() => {
      const keys = [["F5", "F5", {}], ["r", "KeyR", { ctrlKey: true }], ["l", "KeyL", { ctrlKey: true }],
        ["=", "Equal", { ctrlKey: true }], ["-", "Minus", { ctrlKey: true }], ["0", "Digit0", { ctrlKey: true }],
        ["F11", "F11", {}], ["F12", "F12", {}], ["ArrowLeft", "ArrowLeft", {}], [" ", "Space", {}], ["Tab", "Tab", {}],
        ["Enter", "Enter", {}], ["Escape", "Escape", {}], ["a", "KeyA", {}]];
      const out = [];
      for (const [key, code, mods] of keys) {
        const name = (mods.ctrlKey ? "Ctrl+" : "") + code;
        window.__reached.length = 0;
        const down = new KeyboardEvent("keydown", { key, code, bubbles: true, cancelable: true, ...mods });
        document.getElementById("canvas").dispatchEvent(down);
        document.getElementById("canvas").dispatchEvent(new KeyboardEvent("keyup", { key, code, bubbles: true, cancelable: true, ...mods }));
        out.push({ name, game: window.__reached.length > 0, prevented: down.defaultPrevented });
      }
      return out;
    });
    const browserKeys = seen.filter((k) => !/^(ArrowLeft|Space|Tab|Enter|Escape|KeyA)$/.test(k.name));
    const taken = browserKeys.filter((k) => k.game || k.prevented).map((k) => k.name);
    if (taken.length) ctx.fail(`the game takes the browser's keys ${taken.join(", ")}`);
    const missed = seen.filter((k) => !browserKeys.includes(k) && !k.game).map((k) => k.name);
    if (missed.length) ctx.fail(`the game's keys ${missed.join(", ")} do not reach it`);
    ctx.say(`keys: ${browserKeys.map((k) => k.name).join(", ")} are the browser's; the game's keys reach it without a click`);
  } finally {
    await close();
  }
}

// ---- Words for assistive technology, and the phone on its side ----

async function checkWords(ctx) {
  const { page, close } = await ctx.newPage({});
  try {
    await ctx.open(page, ctx.url([]), "words");
    const page0 = await page.evaluate(() => ({
      name: document.getElementById("canvas").getAttribute("aria-label"),
      live: document.getElementById("live").getAttribute("aria-live"),
    }));
    if (!page0.name) ctx.fail("words: the game's canvas has no accessible name");
    if (page0.live !== "polite") ctx.fail("words: the page has no polite live region");
    await page.touchscreen.tap(ctx.playPoint.x, ctx.playPoint.y);  // PLAY opens the level
    await ctx.waitFor(page, "words: the level and its hint were never announced when the level opened",
      () => window.mishap.announced.some((t) => /^Level 1\. \S/.test(t)) &&
        /^Level 1/.test(document.getElementById("live").textContent), null, 20);
    ctx.say(`words: "${(await page.evaluate(() => window.mishap.announced[0])).slice(0, 60)}..." announced`);
  } finally {
    await close();
  }
}

async function checkLandscape(ctx) {
  const { page, close } = await ctx.newPage({ landscape: true });
  try {
    await ctx.open(page, ctx.url([]), "landscape");
    const turn = await page.evaluate(() => {
      const r = document.getElementById("turn").getBoundingClientRect();
      return { shown: getComputedStyle(document.getElementById("turn")).display !== "none", w: r.width, h: r.height,
        text: document.getElementById("turn").textContent };
    });
    if (!turn.shown || turn.w < 800 || !/upright/.test(turn.text))
      ctx.fail(`landscape: the phone on its side is not asked to be turned (${JSON.stringify(turn)})`);
    await ctx.shot(page, "landscape.png");
    ctx.say("landscape: the player is asked to turn the phone");
  } finally {
    await close();
  }
}

module.exports = { checks: { sound: checkSound, storage: checkStorage, failures: checkFailures, keys: checkKeys,
  words: checkWords, landscape: checkLandscape } };
