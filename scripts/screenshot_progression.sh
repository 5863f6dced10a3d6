#!/usr/bin/env bash
# Screenshots of the first garage bought out (workers at work) and of the office
# panel, under Xvfb with Mesa's software OpenGL.
# Usage: scripts/screenshot_progression.sh OUT_DIR [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output folder}"
seconds="${2:-30}"
mkdir -p "$out"
run() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/wrench_progression_shot" "$@"
}
run --seconds "$seconds" --screenshot "$out/building1_bought_out.png"
run --office --seconds 0.5 --screenshot "$out/office_panel.png"
