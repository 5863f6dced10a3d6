#!/usr/bin/env bash
# Screenshots of the tuning shop under Xvfb with Mesa's software OpenGL: zone 1 with
# its tuning and fast cars in the bays, and the shop with zone 2 bought and at work.
# Usage: scripts/screenshot_building2.sh OUT_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output folder}"
mkdir -p "$out"
run() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/wrench_building2_shot" \
    --seed 1 --frame-time 0.0333 "$@"
}
run --seconds 4 --screenshot "$out/Building2_zone1.png"
run --zone2 --seconds 8 --screenshot "$out/Building2_zone2_bought.png"
