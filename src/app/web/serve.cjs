"use strict";
// Serves the site (build-web/site) over HTTP as a static host should: each file in the compressed form the
// browser takes (FILE.br, else FILE.gz, written beside it by finish_site.cjs) with its Content-Encoding, its
// type, "Vary: Accept-Encoding", and an ETag so that a revalidation (the service worker's, a reload's) costs a
// "304 Not Modified" and no download. Only files inside the site, by GET or HEAD; no listing of folders.
//
//   node serve.cjs --site DIR [--host ADDRESS] [--port N]     (scripts/web --serve)
//
// The default address is 127.0.0.1: this machine only. The browser test starts the same server in its own
// process (require("serve.cjs").createServer).
const fs = require("fs");
const path = require("path");
const http = require("http");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".css": "text/css", ".svg": "image/svg+xml", ".txt": "text/plain",
};

// The encodings the request accepts, from its Accept-Encoding ("gzip, deflate, br"; "br;q=0" refuses).
function accepted(header) {
  const ok = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) ok.add(name);
  }
  return ok;
}

// The file of the site that a request's path names, or null (outside the site, hidden, not a file).
function siteFile(site, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (rel.includes("\0")) return null;
  if (rel.endsWith("/")) rel += "index.html";
  const file = path.join(site, path.normalize(rel));
  if (!file.startsWith(site + path.sep)) return null;
  if (path.relative(site, file).split(path.sep).some((part) => part.startsWith("."))) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

function createServer(siteFolder) {
  const site = path.resolve(siteFolder);
  return http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" });
      res.end();
      return;
    }
    const file = siteFile(site, new URL(req.url, "http://localhost").pathname);
    if (!file) {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
      res.end("not found\n");
      return;
    }
    const ok = accepted(req.headers["accept-encoding"]);
    let body = file, encoding = null;
    for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (ok.has(name) && fs.existsSync(file + suffix) && fs.statSync(file + suffix).mtimeMs >= fs.statSync(file).mtimeMs) {
        body = file + suffix;
        encoding = name;
        break;
      }
    }
    const stat = fs.statSync(body);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Vary": "Accept-Encoding",
      // Always asked again (the answer is a 304 while the file is the same), so that a new version is seen;
      // the service worker keeps the site for a start with no network.
      "Cache-Control": "no-cache",
      "ETag": etag,
      "X-Content-Type-Options": "nosniff",
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") res.end();
    else fs.createReadStream(body).pipe(res);
  });
}

module.exports = { createServer, accepted };

if (require.main === module) {
  const o = { host: "127.0.0.1", port: "8080" };
  for (let i = 2; i < process.argv.length; i += 2) o[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
  if (!o.site || !/^[0-9]+$/.test(o.port)) {
    console.error("usage: node serve.cjs --site DIR [--host ADDRESS] [--port N]");
    process.exit(2);
  }
  const server = createServer(o.site);
  server.on("error", (e) => {
    console.error(`serve: cannot serve on ${o.host}:${o.port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(Number(o.port), o.host, () => {
    const { port } = server.address();
    console.log(`serving http://${o.host.includes(":") ? `[${o.host}]` : o.host}:${port}/ (Ctrl+C stops)`);
  });
}
