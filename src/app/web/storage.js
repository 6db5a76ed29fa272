// The player's data folder lives in the browser's IndexedDB: it is read from there before the game starts
// (so the game finds its stored progress), and written back after each save of the preferences.
//
// Storage may fail: no IndexedDB at all, storage denied (private windows, blocked site data), a full
// quota. The game then plays on with its progress in memory, the player is told once that progress will
// not be kept in this browser, and every later save tries again (a quota may be freed). When the stored
// progress could not be read, nothing is written: a write would put the new game over progress that may
// still be there.
// window.mishap.storage() tells automation how it went (docs/automation.md).
var storageStatus = { mode: 'browser', readable: false, saves: 0, failures: 0, lastError: '' };

function storageFailed(what, error) {
  storageStatus.failures++;
  storageStatus.lastError = error && (error.name || error.message)
    ? [error.name, error.message].filter(Boolean).join(': ') : String(error);
  console.log('storage: ' + what + ' (' + storageStatus.lastError + '); progress is kept until the page closes');
  if (window.mishapNotices) {
    window.mishapNotices.tell('storage', 'This browser is not keeping mishap\'s progress: it will be lost ' +
      'when the page closes. You can play on, and mishap keeps trying to save. To keep your progress, let ' +
      'this site store data (not in a private window), or free some space.');
  }
}

// The browser's own storage code reports some failures through no callback at all: a refused open leaves
// the database empty, and a transaction the browser aborts (a full quota) ends with neither "error" nor
// "complete". Both are turned into errors here, so every copy ends with a callback.
function guardStorage() {
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (error, db) {
      if (!error && !db) error = new Error('the browser refused to open its storage');
      callback(error, db);
    });
  };
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var finished = false;
    var once = function (error) {
      if (finished) return;
      finished = true;
      callback(error);
    };
    var db = src.type === 'remote' ? src.db : dst.db;
    // The one transaction the copy opens, watched from before its own handlers are set.
    db.transaction = function () {
      delete db.transaction;
      var transaction = IDBDatabase.prototype.transaction.apply(db, arguments);
      transaction.addEventListener('error', function (e) {
        once((e.target && e.target.error) || transaction.error || new Error('the copy failed'));
      });
      transaction.addEventListener('abort', function () {
        once(transaction.error || new Error('the browser aborted the copy'));
      });
      return transaction;
    };
    try {
      reconcile(src, dst, once);
    } finally {
      delete db.transaction;
    }
  };
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game's data folder: $HOME/.local/share/mishap, HOME being the browser's /home/web_user.
  var folder = '/home/web_user/.local/share/mishap';
  FS.mkdirTree(folder);
  var indexedDBThere = false;
  try {
    indexedDBThere = typeof indexedDB !== 'undefined' && !!indexedDB;
  } catch (e) {}  // a denial may throw on the very look
  if (!indexedDBThere) {
    storageStatus.mode = 'memory';
    Module['storageReady'] = true;
    storageFailed('no browser storage', 'IndexedDB is missing');
    return;
  }
  guardStorage();
  FS.mount(IDBFS, {}, folder);
  addRunDependency('storage');
  var started = false;
  var start = function (error) {
    if (started) return;
    started = true;
    if (error) {
      storageStatus.mode = 'memory';
      storageFailed('the stored progress cannot be read', error);
    } else storageStatus.readable = true;
    Module['storageReady'] = true;
    removeRunDependency('storage');
  };
  try {
    FS.syncfs(true, start);
  } catch (e) {
    start(e);
  }
});

// One copy to the browser's storage at a time; a save during a copy starts another after it.
var storageBusy = false;
var storageAgain = false;
var storageRetry = null;
Module['keepStorage'] = function () {
  if (!storageStatus.readable) return;
  if (storageBusy) {
    storageAgain = true;
    return;
  }
  storageBusy = true;
  var done = function (error) {
    storageBusy = false;
    storageStatus.mode = error ? 'memory' : 'browser';
    if (error) {
      storageFailed('the progress could not be stored', error);
      // Tried again in a while, whether or not the game saves again: space may have been freed.
      if (!storageRetry) storageRetry = setTimeout(function () {
        storageRetry = null;
        Module['keepStorage']();
      }, 3000);
    }
    else storageStatus.saves++;
    if (storageAgain) {
      storageAgain = false;
      Module['keepStorage']();
    }
  };
  try {
    FS.syncfs(false, done);
  } catch (e) {
    done(e);
  }
};
Module['storageStatus'] = function () { return storageStatus; };
