"use strict";
// The last step of the browser build: makes build-web/site a versioned, installable site that a server can
// send compressed.
//
//   node finish_site.cjs --site DIR --source DIR --icons DIR
//
// --source is src/app/web (the templates), --icons the web app's icons (dist/web, tools/make_icons).
// 1. The manifest and its icons go into the site.
// 2. The version is a hash of every file the page loads; sw.js is written from its template with that
//    version and the list of files, and loading.js with the sizes of the two large downloads (a compressed
//    download gives no total the page could read, so the progress bar counts against these).
// 3. Each file that compresses is written beside itself as FILE.br (brotli, its best quality) and FILE.gz
//    (gzip -9), for a server to send as it is (serve.cjs; any static host, README). A compressed file newer
//    than its original is kept: only what changed is compressed again.
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const crypto = require("crypto");

const options = {};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const need of ["site", "source", "icons"])
  if (!options[need]) {
    console.error(`finish_site: --${need} is missing (see the top of ${__filename})`);
    process.exit(2);
  }
const site = path.resolve(options.site), source = path.resolve(options.source), icons = path.resolve(options.icons);

const copyIfDifferent = (from, to) => {
  const bytes = fs.readFileSync(from);
  if (!fs.existsSync(to) || !bytes.equals(fs.readFileSync(to))) fs.writeFileSync(to, bytes);
};

// 1. The manifest and its icons.
copyIfDifferent(path.join(source, "manifest.webmanifest"), path.join(site, "manifest.webmanifest"));
fs.mkdirSync(path.join(site, "icons"), { recursive: true });
for (const icon of fs.readdirSync(icons).filter((f) => f.endsWith(".png")))
  copyIfDifferent(path.join(icons, icon), path.join(site, "icons", icon));

// 2. What the page loads, in the order it needs it; the service worker keeps these for a start offline.
const pageFiles = ["index.html", "loading.js", "notices.js", "audio_unlock.js", "keys.js", "mishap.js", "mishap.wasm", "mishap.data", "manifest.webmanifest",
  "icon.png", "icons/icon-192.png", "icons/icon-512.png"];
const sizes = {};
const hash = crypto.createHash("sha256");
for (const file of pageFiles) {
  const full = path.join(site, file);
  if (file === "loading.js") continue;  // written below, from its template and the sizes
  if (!fs.existsSync(full)) {
    console.error(`finish_site: ${full} is missing`);
    process.exit(1);
  }
  const bytes = fs.readFileSync(full);
  sizes[file] = bytes.length;
  hash.update(file).update("\0").update(bytes);
}
const loadingTemplate = fs.readFileSync(path.join(source, "loading.js"), "utf8");
const swTemplate = fs.readFileSync(path.join(source, "sw.js"), "utf8");
hash.update(loadingTemplate).update(swTemplate);
const version = hash.digest("hex").slice(0, 16);

const fill = (template, name, values) => {
  let text = template;
  for (const [key, value] of Object.entries(values)) {
    if (!text.includes(key)) {
      console.error(`finish_site: the template ${name} has no ${key}`);
      process.exit(1);
    }
    text = text.split(key).join(value);
  }
  return text;
};
const writeIfDifferent = (file, text) => {
  if (!fs.existsSync(file) || fs.readFileSync(file, "utf8") !== text) fs.writeFileSync(file, text);
};
writeIfDifferent(path.join(site, "loading.js"), fill(loadingTemplate, "loading.js", {
  '"@DOWNLOAD_SIZES@"': JSON.stringify({ "mishap.wasm": sizes["mishap.wasm"], "mishap.data": sizes["mishap.data"] }),
}));
// The page is the site's folder itself ("./"), with or without index.html in its address.
writeIfDifferent(path.join(site, "sw.js"), fill(swTemplate, "sw.js", {
  '"@VERSION@"': JSON.stringify(version),
  '"@FILES@"': JSON.stringify(["./", ...pageFiles.filter((f) => f !== "index.html")]),
}));

// 3. The compressed forms.
const compressible = /\.(html|js|wasm|data|webmanifest|json|css|svg|txt)$/;
const compressed = [];
for (const file of [...pageFiles, "sw.js"].filter((f) => compressible.test(f))) {
  const full = path.join(site, file);
  const stat = fs.statSync(full);
  const make = (suffix, squeeze) => {
    const out = full + suffix;
    if (fs.existsSync(out) && fs.statSync(out).mtimeMs >= stat.mtimeMs) return fs.statSync(out).size;
    const bytes = squeeze(fs.readFileSync(full));
    fs.writeFileSync(out + ".tmp", bytes);
    fs.renameSync(out + ".tmp", out);
    return bytes.length;
  };
  const br = make(".br", (b) => zlib.brotliCompressSync(b, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24,  // the largest window every browser reads
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: b.length,
  } }));
  const gz = make(".gz", (b) => zlib.gzipSync(b, { level: 9 }));
  compressed.push({ file, size: stat.size, br, gz });
}
const total = (key) => compressed.reduce((sum, c) => sum + c[key], 0);
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`finish_site: version ${version}; ${compressed.map((c) => `${c.file} ${mb(c.br)}`).join(", ")} MB ` +
  `with brotli: ${mb(total("br"))} MB (gzip ${mb(total("gz"))}, as it is ${mb(total("size"))})`);
