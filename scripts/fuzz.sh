#!/usr/bin/env bash
# The fuzz harnesses in fuzz/, built with clang and libFuzzer in build-fuzz/.
#   scripts/fuzz.sh build                 build every harness
#   scripts/fuzz.sh run NAME|all SECONDS   fuzz for that long from the seed corpus
# A run keeps new inputs that reach new code in build-fuzz/corpus/NAME (the seed
# corpus in fuzz/corpus/ is left as it is) and writes any crasher to
# build-fuzz/crashers/NAME; copy a crasher to fuzz/crashers/NAME once it is fixed,
# so that every test run replays it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-fuzz"
harnesses=(save_record scene anim_controller scripted_input)

build() {
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DWRENCH_FUZZ=ON -DWRENCH_TESTS=OFF -DWRENCH_BENCH=OFF >/dev/null
  local targets=()
  for name in "${harnesses[@]}"; do targets+=(--target "fuzz_$name"); done
  cmake --build "$dir" -j "${WRENCH_JOBS:-$(nproc)}" "${targets[@]}"
}

run_one() {
  local name="$1" seconds="$2"
  local work="$dir/corpus/$name" crashers="$dir/crashers/$name"
  mkdir -p "$work" "$crashers"
  echo "== fuzz $name for ${seconds}s =="
  # First the inputs that once crashed, then fuzzing from the seeds and what
  # earlier runs found.
  if compgen -G "$root/fuzz/crashers/$name/*" >/dev/null; then
    "$dir/fuzz_$name" -runs=0 "$root/fuzz/crashers/$name"/*
  fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$dir/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$crashers/" "$work" "$root/fuzz/corpus/$name"
}

case "${1:-}" in
  build) build ;;
  run)
    [ $# -eq 3 ] || { echo "usage: scripts/fuzz.sh run NAME|all SECONDS" >&2; exit 2; }
    if [ "$2" = all ]; then
      for name in "${harnesses[@]}"; do run_one "$name" "$3"; done
    else
      run_one "$2" "$3"
    fi
    ;;
  *) echo "usage: scripts/fuzz.sh build | run NAME|all SECONDS" >&2; exit 2 ;;
esac
