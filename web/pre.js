// Runs inside the game's script before main. The player's data directory (the
// store prefs.sqlite3 and the log) lives in memory over the page's IndexedDB: it
// is read back from there before the game starts, and every committed write of
// the store is copied back (see the store).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/wrenchworks';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency('wrench-saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('The saved game cannot be read from the browser storage: ' + error);
    removeRunDependency('wrench-saves');
  });
});
