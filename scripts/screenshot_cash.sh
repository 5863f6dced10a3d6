#!/usr/bin/env bash
# Screenshot of zone 1's cash desk at work in the first garage, under Xvfb with
# Mesa's software OpenGL: a driver paying, notes stacked on the desk and notes
# flying to the mechanic. Usage: scripts/screenshot_cash.sh OUT.png
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output PNG}"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/build/wrench_cash_showcase" --screenshot "$out"
