#!/usr/bin/env bash
# Takes a screenshot of a scene under Xvfb with Mesa's software OpenGL, after
# N seconds of game time. Usage: scripts/screenshot.sh SCENE OUT.png [SECONDS] [extra game options]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scene="${1:?scene name}"
out="${2:?output PNG}"
seconds="${3:-2}"
shift $(( $# >= 3 ? 3 : $# ))
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/build/wrenchworks" --scene "$scene" --seconds "$seconds" --screenshot "$out" --stats \
  --data-dir "$data" "$@"
