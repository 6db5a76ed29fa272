"use strict";
// The service worker: keeps this version of the site, so that the game starts and plays with no network.
// The build writes VERSION (a hash of the site's files) and FILES (what the page loads) into it
// (finish_site.cjs), so a new version of the site is a new sw.js: the browser finds it when the page is
// opened, fetches the new files beside the old ones, and the launch after that starts the new version. The
// player's progress is in the page's own storage (IndexedDB), which the update leaves alone.
const VERSION = "@VERSION@";
const FILES = "@FILES@";
const PREFIX = "mishap-site-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  // Revalidated with the server, so that an old copy in the browser's HTTP cache is never kept as new.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()),
  );
});

// The new version takes over at once: a page that runs has everything it needs in memory already, and the
// next one opened gets the new files. Only our own older versions are deleted.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

// The site's own files from the cache, anything else from the network as the page asked for it. The page
// itself, under any query (?args=...), is the cached "./".
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const scope = new URL("./", self.location.href);
  const isPage = request.mode === "navigate" && url.pathname === scope.pathname || url.pathname === scope.pathname + "index.html";
  event.respondWith(
    caches.open(CACHE).then(async (cache) => {
      const hit = isPage ? await cache.match("./") : await cache.match(request, { ignoreSearch: true });
      return hit || fetch(request);
    }),
  );
});
