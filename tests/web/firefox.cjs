"use strict";
// A check of the web build in Firefox (Debian's firefox-esr) on a virtual display, by hand: not part of the
// test run. On a new profile at 540 x 960 it opens the page, wins the first level by mouse
// (tests/web/first_level.txt: its presses, moves and releases as the mouse's), reloads the page, and checks
// that the level and the money were kept and that the page reported no error. Firefox is driven through
// WebDriver BiDi, its own remote protocol, with a few commands of it sent here.
//
//   xvfb-run -a node --experimental-websocket tests/web/firefox.cjs [--site DIR] [--firefox FILE]
const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { readScript, serve, SCREEN } = require("./play.cjs");

const argv = process.argv.slice(2);
const option = (name, fallback) => (argv.indexOf(name) >= 0 ? argv[argv.indexOf(name) + 1] : fallback);
const root = path.resolve(__dirname, "..", "..");
const site = path.resolve(option("--site", path.join(root, "build-web", "site")));
const VIEW = { width: 540, height: 960 };
const say = (m) => console.log(`firefox check: ${m}`);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function toPage(p) {
  const k = Math.min(VIEW.width / 9, VIEW.height / 16), w = 9 * k, h = 16 * k;
  return { x: Math.round((VIEW.width - w) / 2 + (p.x / SCREEN.w) * w), y: Math.round((VIEW.height - h) / 2 + (1 - p.y / SCREEN.h) * h) };
}

// Firefox on a new profile with its remote protocol on; resolves with the protocol's address.
function startFirefox(profile) {
  fs.writeFileSync(path.join(profile, "user.js"), [
    'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("browser.startup.homepage_override.mstone", "ignore");',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
    'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
    'user_pref("app.update.auto", false);',
  ].join("\n"));
  const child = spawn(option("--firefox", "/usr/bin/firefox-esr"),
    ["--remote-debugging-port=0", "--no-remote", "--profile", profile, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  return new Promise((resolve, reject) => {
    let text = "";
    child.stderr.on("data", (d) => {
      text += d;
      const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(text);
      if (m) resolve({ child, address: m[1] });
    });
    child.on("exit", (code) => reject(new Error(`firefox ended (${code}) before its remote protocol started`)));
  });
}

async function connect(address) {
  const ws = new WebSocket(`${address}/session`);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = () => reject(new Error("no connection")); });
  let next = 1;
  const waiting = new Map();
  ws.onmessage = (m) => {
    const message = JSON.parse(m.data);
    const w = waiting.get(message.id);
    if (!w) return;
    waiting.delete(message.id);
    if (message.type === "error") w.reject(new Error(`${message.error}: ${message.message}`));
    else w.resolve(message.result);
  };
  const send = (method, params) => new Promise((resolve, reject) => {
    const id = next++;
    waiting.set(id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  return { send, close: () => ws.close() };
}

async function main() {
  const server = await serve(site, site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mishap-firefox-"));
  const { child, address } = await startFirefox(profile);
  let bidi = null;
  try {
    bidi = await connect(address);
    await bidi.send("session.new", { capabilities: {} });
    const context = (await bidi.send("browsingContext.getTree", {})).contexts[0].context;
    await bidi.send("browsingContext.setViewport", { context, viewport: VIEW });
    // The page's errors, counted by the page itself from its start.
    await bidi.send("script.addPreloadScript", { functionDeclaration:
      "() => { window.__errors = []; addEventListener('error', (e) => window.__errors.push(String(e.message)));" +
      " addEventListener('unhandledrejection', (e) => window.__errors.push(String(e.reason))); }" });
    const evaluate = async (expression) => {
      const r = await bidi.send("script.evaluate", { expression: `JSON.stringify(${expression})`, target: { context },
        awaitPromise: true });
      if (r.type === "exception") throw new Error(`${expression}: ${r.exceptionDetails.text}`);
      return JSON.parse(r.result.value);
    };
    const waitFor = async (what, expression, seconds) => {
      for (const end = Date.now() + seconds * 1000; !(await evaluate(expression).catch(() => false)); await sleep(100))
        if (Date.now() > end) throw new Error(`${what} (${JSON.stringify(await evaluate("window.mishap && mishap.state()").catch(() => null))})`);
    };
    const mouse = (actions) => bidi.send("input.performActions", { context, actions: [{ type: "pointer", id: "mouse",
      parameters: { pointerType: "mouse" }, actions }] });
    await bidi.send("browsingContext.navigate", { context, url, wait: "complete" });
    await waitFor("the page drew no first frame", "!!(window.mishap && mishap.ready)", 60);
    say(`the page loaded and drew its first frame (${await evaluate("navigator.userAgent")})`);
    const script = readScript(path.join(__dirname, "first_level.txt"));
    for (const step of script.steps) {
      if (step.kind === "press" || step.kind === "move" || step.kind === "release") {
        const p = toPage(step.at);
        const moves = [{ type: "pointerMove", x: p.x, y: p.y, duration: step.kind === "move" ? 100 : 0 }];
        if (step.kind === "press") moves.push({ type: "pointerDown", button: 0 });
        if (step.kind === "release") moves.push({ type: "pointerUp", button: 0 });
        await mouse(moves);
      } else if (step.kind === "wait") {
        const until = (await evaluate("mishap.state().frames")) + step.frames;
        await waitFor(`line ${step.line}: frames`, `mishap.state().frames >= ${until}`, 60);
        await sleep(step.seconds * 1000);
      } else if (step.kind === "until") {
        await waitFor(`line ${step.line}: ${step.key} never became ${step.value}`,
          `String(mishap.state()[${JSON.stringify(step.key)}]) === ${JSON.stringify(step.value)}`, 3 * step.seconds + 5);
      }
    }
    const kept = await evaluate("mishap.state()");
    if (!(kept.level > 1)) throw new Error(`the level was played, but the level is ${kept.level}`);
    say(`level 1 won by mouse: level ${kept.level}, money ${kept.money}`);
    say(`announced: ${(await evaluate("mishap.announced.join(' | ')")).slice(0, 200)}`);
    const audio = await evaluate("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state");
    if (audio === "running") say("the sound runs after the first click");
    else {
      // A Firefox with no sound device (a machine without one) starts no AudioContext at all: not the page's fault.
      const fresh = await bidi.send("script.evaluate", { expression: "new Promise((resolve) => { const c = new AudioContext();" +
        " c.resume().then(() => resolve(c.state), () => resolve(c.state)); setTimeout(() => resolve(c.state), 2000); })",
      target: { context }, awaitPromise: true, userActivation: true });
      if (fresh.result.value === "running") throw new Error(`after the level the sound is ${audio}, not running`);
      say(`the sound is ${audio}, but so is a new AudioContext resumed during a user activation: this Firefox has no sound device`);
    }
    await sleep(1000);
    await bidi.send("browsingContext.reload", { context, wait: "complete" });
    await waitFor("after the reload the game never started", "!!(window.mishap && mishap.ready && mishap.state().storageReady)", 60);
    const after = await evaluate("mishap.state()");
    if (after.level !== kept.level || after.money !== kept.money)
      throw new Error(`after a reload: level ${after.level}, money ${after.money}`);
    say(`after a reload: level ${after.level} and money ${after.money} kept`);
    const errors = await evaluate("window.__errors");
    if (errors.length) throw new Error(`page errors: ${errors.join("; ")}`);
    say("passed");
  } finally {
    if (bidi) await bidi.send("session.end", {}).catch(() => {});
    if (bidi) bidi.close();
    child.kill();
    server.close();
    await sleep(500);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`firefox check: failed: ${e.message}`);
  process.exit(1);
});
