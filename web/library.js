// SDL's browser audio calls two of emscripten's runtime helpers from its inline
// JavaScript, which the linker cannot see: they are pulled in here.
mergeInto(LibraryManager.library, {
  wrench_runtime_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  wrench_runtime_helpers: function () {},
});

// The canvas is drawn at the screen's own pixels, but at most two per page pixel:
// a phone's third doubles the work for little a player can see.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return Math.min((typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0, 2.0);
  },
});
