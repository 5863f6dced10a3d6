#!/usr/bin/env bash
# The frame benchmark (bench/frame_bench.cpp) under Xvfb with Mesa's software
# renderer, a fixed number of renderer threads on pinned cores.
#   bench/frame_bench.sh [CORES] [THREADS]     (default: core 3, one thread)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="${1:-3}"
threads="${2:-1}"
bench="$root/build/wrench_bench"
if [ ! -x "$bench" ]; then
  echo "frame_bench.sh: $bench is missing; run scripts/build.sh release first" >&2
  exit 1
fi
echo "Frame benchmark: cores $cores, $threads renderer thread(s)"
LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="$threads" xvfb-run -a -s "-screen 0 1280x720x24" \
  taskset -c "$cores" "$bench" --benchmark_filter='^Frame/'
