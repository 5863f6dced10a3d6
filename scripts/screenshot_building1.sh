#!/usr/bin/env bash
# Screenshot of the first garage's zone 1 at work (its five bays open), under
# Xvfb with Mesa's software OpenGL. Usage: scripts/screenshot_building1.sh OUT.png [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output PNG}"
seconds="${2:-40}"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/build/wrench_showcase" --seconds "$seconds" --screenshot "$out" --stats
