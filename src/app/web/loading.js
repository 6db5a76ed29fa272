"use strict";
// The page while the game loads: its name, a bar that fills with the bytes received, and after a few
// seconds a line that says how far it is; hidden by the game's first frame. It also fetches the two large
// files itself, so that it can count them: the code compiles while it arrives (WebAssembly.compileStreaming)
// and the resources are handed to the game when they are all there. Once the game runs, the service worker
// (sw.js) is registered, which keeps the site for a start with no network.
//
// index.html calls mishapLoading.start(Module, run) where it would load the game: run() adds mishap.js.
(function () {
  // The bytes of each download as the browser hands them over (unpacked): finish_site.cjs writes them here,
  // as a compressed answer gives no length the page could count against.
  var SIZES = "@DOWNLOAD_SIZES@";
  // After this long the bar gets words: a player on a slow link should know it is not stuck.
  var LONG_MS = 3000;
  // How long after the first frame the page asks for a new version of the site.
  var UPDATE_AFTER_MS = 1000;

  var box = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var line = document.getElementById('loading-line');
  var notice = document.getElementById('notice');
  var received = {}, total = 0, done = false, failed = false;
  Object.keys(SIZES).forEach(function (file) { received[file] = 0; total += SIZES[file]; });

  function got() {
    var sum = 0;
    Object.keys(received).forEach(function (file) { sum += Math.min(received[file], SIZES[file]); });
    return sum;
  }
  function show() {
    var share = total > 0 ? got() / total : 0;
    fill.style.width = (100 * share).toFixed(1) + '%';
    box.setAttribute('aria-valuenow', String(Math.round(100 * share)));
    if (!line.hidden && !failed) {
      line.textContent = share < 1
        ? 'Loading, ' + Math.floor(100 * share) + ' %. The first time takes a while on a slow connection; ' +
          'after that the game starts without one.'
        : 'Starting the game\u2026';
    }
  }
  var slow = setTimeout(function () { line.hidden = false; show(); }, LONG_MS);
  function finish() {
    if (done) return;
    done = true;
    clearTimeout(slow);
    box.hidden = true;
  }
  // Whatever the page has to say (a browser without WebGL, a failure) takes the place of the bar.
  if (notice && window.MutationObserver) {
    new MutationObserver(function () { if (!notice.hidden) finish(); })
      .observe(notice, { attributes: true, attributeFilter: ['hidden'] });
  }
  function fail(what) {
    failed = true;
    clearTimeout(slow);
    line.hidden = false;
    line.textContent = what + ' Check the connection, then reload the page.';
    if (window.mishap && typeof window.mishap.loadFailed === 'function') window.mishap.loadFailed(what);
  }

  // The file's answer, with a body that counts what arrives; a failed answer is an error that names it.
  function fetchCounted(file, type) {
    return fetch(file, { credentials: 'same-origin' }).then(function (answer) {
      if (!answer.ok) throw new Error(file + ' could not be loaded (HTTP ' + answer.status + ').');
      if (!answer.body || typeof ReadableStream !== 'function') {
        received[file] = SIZES[file];
        return answer;
      }
      var reader = answer.body.getReader();
      var counted = new ReadableStream({
        pull: function (into) {
          return reader.read().then(function (part) {
            if (part.done) {
              into.close();
              return;
            }
            received[file] += part.value.byteLength;
            show();
            into.enqueue(part.value);
          });
        }
      });
      return new Response(counted, { headers: { 'Content-Type': type } });
    }, function () {
      throw new Error(file + ' could not be loaded (no connection).');
    });
  }

  window.mishapLoading = {
    start: function (Module, run) {
      var compiled = fetchCounted('mishap.wasm', 'application/wasm').then(function (answer) {
        return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(answer)
                                            : answer.arrayBuffer().then(WebAssembly.compile);
      });
      var data = null;
      Module.instantiateWasm = function (imports, ready) {
        compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { ready(instance, module); });
        }).catch(function (e) { fail(e.message || String(e)); });
        return {};
      };
      // The resources are asked for once, as mishap.js starts; it starts only once they are all here.
      Module.getPreloadedPackage = function (name) {
        var bytes = name === 'mishap.data' ? data : null;
        data = null;
        return bytes;
      };
      var firstFrame = Module.onFirstFrame;
      Module.onFirstFrame = function () {
        finish();
        if (firstFrame) firstFrame.apply(this, arguments);
        keepOffline();
      };
      compiled.catch(function (e) { fail(e.message || String(e)); });
      fetchCounted('mishap.data', 'application/octet-stream')
        .then(function (answer) { return answer.arrayBuffer(); })
        .then(function (bytes) {
          data = bytes;
          show();
          run();
        }, function (e) { fail(e.message || String(e)); });
    }
  };

  // The service worker, once the game is on the screen (its first copy of the site is then answered by
  // the browser's cache, not the network). The browser looks for a new sw.js by itself after a launch (as
  // the page closes, in Chromium); the page asks too, a second after its first frame and when it comes back
  // online. A new version is fetched beside the one that runs and starts at the next launch. A page opened
  // from a file, or a browser without service workers, plays on as before.
  function lookForNewVersion() {
    if (!('serviceWorker' in navigator) || navigator.onLine === false) return Promise.resolve(false);
    return navigator.serviceWorker.getRegistration().then(function (registration) {
      return registration ? registration.update().then(function () { return true; }) : false;
    });
  }
  window.mishapLoading.lookForNewVersion = lookForNewVersion;
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    var ask = function () {
      lookForNewVersion().catch(function (e) {
        console.warn('mishap: could not look for a new version of the game: ' + (e && e.message ? e.message : e));
      });
    };
    navigator.serviceWorker.getRegistration().then(function (kept) {
      if (!kept) return navigator.serviceWorker.register('sw.js');
      setTimeout(ask, UPDATE_AFTER_MS);
    }).catch(function (e) {
      console.warn('mishap: the game will not start offline: ' + (e && e.message ? e.message : e));
    });
    window.addEventListener('online', ask);
  }
})();
