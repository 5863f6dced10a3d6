#!/usr/bin/env bash
# Screenshots of the first garage's tutorial under Xvfb with Mesa's software
# OpenGL: the drag hint of a fresh game, the pointer and the line of text over the
# goal of stages 1, 2 and 4, the screen-edge arrow for a goal off screen, and the
# grey previews of the zones not bought yet.
# Usage: scripts/screenshot_tutorial.sh OUT_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output folder}"
mkdir -p "$out"
run() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/wrench_tutorial_shot" "$@"
}
# Stage 0: no pointer yet, the finger over the joystick and the two first spots.
run --stage 0 --seconds 1 --screenshot "$out/tutorial_stage0_finger.png"
# Stage 1: the camera on the wrench box with the pointer over it.
run --stage 1 --seconds 8.0 --screenshot "$out/tutorial_stage1_wrench_box.png"
# Stage 2: the second bay's spot in view with the pointer over it.
run --stage 2 --mechanic -21 9 --seconds 1.5 --screenshot "$out/tutorial_stage2_second_bay.png"
# Stage 2 again from the office corner: the spot is off screen, the edge arrow points to it.
run --stage 2 --mechanic -30 -14 --seconds 1.5 --screenshot "$out/tutorial_edge_arrow.png"
# Stage 4 (stage 3 only waits for a repair, without a pointer): the passive box's spot.
run --stage 4 --mechanic -6 -13 --seconds 1.5 --screenshot "$out/tutorial_stage4_passive_box.png"
# Stage 8 in the east of the hall: the second hall not bought yet, a grey model of
# its bays and boxes with its sign and price, the line of text, the edge arrow to its spot.
run --stage 8 --mechanic 25 0 --seconds 1.5 --screenshot "$out/zone_preview_second_hall.png"
# The tow yard's preview south-west of the hall, seen from its edge.
run --stage 8 --mechanic -21 -27 --seconds 1.5 --screenshot "$out/zone_preview_tow_yard.png"
