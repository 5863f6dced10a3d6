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
// A hidden tab gets no frames: the game is told at once (after SDL has seen the
// change), so that it pauses and saves while the tab is away.
document.addEventListener('visibilitychange', function () {
  if (document.hidden) {
    setTimeout(function () { if (Module._wrench_page_hidden) Module._wrench_page_hidden(); }, 0);
  }
});
// A change of screen pixels per page pixel (the window moved to another screen, a
// zoom) does not always come with a resize: one is sent, so that the canvas
// follows.
(function watchPixelRatio() {
  if (!window.matchMedia) return;
  matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)').addEventListener('change', function () {
    window.dispatchEvent(new Event('resize'));
    watchPixelRatio();
  }, { once: true });
})();
// A browser lets sound start only from a user's gesture, and counts touchend,
// pointerup, click and keydown as one (not touchstart). The game's audio is
// resumed on each of them until it runs: the first may come before the game
// has opened its audio, or a browser may refuse one.
(function resumeAudioOnGestures() {
  var gestures = ['touchend', 'pointerup', 'click', 'keydown'];
  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  function stopListening() {
    gestures.forEach(function (name) { document.removeEventListener(name, tryResume, true); });
  }
  function tryResume() {
    var context = audio();
    if (!context) return;  // not opened yet: the next gesture tries again
    if (context.state === 'running') { stopListening(); return; }
    context.resume().then(function () {
      if (context.state === 'running') stopListening();
    }, function () {});
  }
  gestures.forEach(function (name) { document.addEventListener(name, tryResume, true); });
  // What the page's test reads: "running", "suspended", or "none" before the game opens its audio.
  Module.wrenchAudioState = function () { var context = audio(); return context ? context.state : 'none'; };
})();
