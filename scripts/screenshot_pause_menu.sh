#!/usr/bin/env bash
# Screenshot of the pause menu over the first garage at work, under Xvfb with
# Mesa's software OpenGL. Usage: scripts/screenshot_pause_menu.sh OUT.png
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output PNG}"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/wrench_menu_shot" "$out"
