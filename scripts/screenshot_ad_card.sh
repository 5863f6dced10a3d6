#!/usr/bin/env bash
# Screenshot of a rewarded-video card of the offline publishing service over the
# first garage at work, under Xvfb with Mesa's software OpenGL.
# Usage: scripts/screenshot_ad_card.sh OUT.png [SECONDS] [--interstitial]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output PNG}"
seconds="${2:-20}"
shift $(( $# >= 2 ? 2 : $# ))
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/build/wrench_ad_card" --seconds "$seconds" --screenshot "$out" "$@"
