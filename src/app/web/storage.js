// The player's data folder lives in the browser's IndexedDB: it is read from there before the game starts
// (so the game finds its stored progress), and written back after each save of the preferences.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game's data folder: $HOME/.local/share/mishap, HOME being the browser's /home/web_user.
  var folder = '/home/web_user/.local/share/mishap';
  FS.mkdirTree(folder);
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    console.log('storage: no browser storage (' + e + '); progress is kept until the page closes');
    Module['storageReady'] = true;
    return;
  }
  addRunDependency('storage');
  FS.syncfs(true, function (error) {
    if (error) console.log('storage: the stored progress cannot be read (' + error + ')');
    Module['storageReady'] = true;
    removeRunDependency('storage');
  });
});

// One copy to the browser's storage at a time; a save during a copy starts another after it.
var storageBusy = false;
var storageAgain = false;
Module['keepStorage'] = function () {
  if (storageBusy) {
    storageAgain = true;
    return;
  }
  storageBusy = true;
  FS.syncfs(false, function (error) {
    storageBusy = false;
    if (error) console.log('storage: the progress could not be stored (' + error + ')');
    if (storageAgain) {
      storageAgain = false;
      Module['keepStorage']();
    }
  });
};
