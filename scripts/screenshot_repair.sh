#!/usr/bin/env bash
# Screenshots of the repair loop in the first garage, under Xvfb with Mesa's
# software OpenGL, played by scripted input at a fixed 60 frames a second:
#   OUTDIR/repair_at_toolbox.png  the hold ring filling at the wrench box
#   OUTDIR/repair_beside_car.png  the mechanic with a stack of oil cans beside
#                                 the car in bay 0 and its bubble
# Usage: scripts/screenshot_repair.sh OUTDIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output folder}"
mkdir -p "$out"
shot() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$root/build/wrench_showcase" --repair --frame-time 0.0166667 \
    --input-script "$root/scripts/input/$1.script" --seconds "$2" --screenshot "$out/$1.png"
}
shot repair_at_toolbox 3.6
shot repair_beside_car 7.6
echo "wrote $out/repair_at_toolbox.png and $out/repair_beside_car.png"
