#!/usr/bin/env bash
# Sets up, builds and runs every test: once in the normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
# The house rules first, since they take seconds: every C++ file as
# .clang-format writes it.
"$root/scripts/check_format.sh"
# ... and every #include on the floors of src/floors.txt: none goes up or sideways,
# and third-party headers stay in src/platform/.
"$root/scripts/check_floors.sh"
jobs="$(nproc)"
for kind in release sanitize; do
  "$root/scripts/build.sh" "$kind"
  dir="$root/build"; [ "$kind" = sanitize ] && dir="$root/build-sanitize"
  if [ "$kind" = release ]; then
    # Every scene, template and animation controller of our content, loaded
    # with the game's own loaders: a damaged one is named and stops the run here.
    echo "== content check =="
    "$dir/wrenchworks" content check
  fi
  echo "== tests ($kind) =="
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
# The browser build, when one has been made (scripts/web.sh build; CI does not
# make it): played in headless Chromium at a phone's viewport.
if [ -f "$root/build-web/site/index.html" ] && command -v chromium >/dev/null; then
  echo "== browser test =="
  WRENCH_DESKTOP_BINARY="$root/build/wrenchworks" "$root/scripts/web.sh" test
fi
# The fuzz harnesses under libFuzzer for a few seconds each: the crashers found
# so far, then fuzzing from the seed corpus (both builds above already replayed
# the corpus through each harness). The clang build is a third full compile, so
# a machine with fewer than four cores skips it unless WRENCH_FUZZ_SECONDS asks.
if command -v clang++ >/dev/null && { [ "$jobs" -ge 4 ] || [ -n "${WRENCH_FUZZ_SECONDS:-}" ]; }; then
  echo "== fuzz =="
  "$root/scripts/fuzz.sh" build
  "$root/scripts/fuzz.sh" run all "${WRENCH_FUZZ_SECONDS:-5}"
else
  echo "== fuzz skipped: $jobs cores (set WRENCH_FUZZ_SECONDS to run it) =="
fi
