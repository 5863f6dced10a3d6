// SDL's browser audio calls two of emscripten's runtime helpers from its inline
// JavaScript, which the linker cannot see: they are pulled in here.
mergeInto(LibraryManager.library, {
  wrench_runtime_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  wrench_runtime_helpers: function () {},
});
