#!/usr/bin/env bash
# The showcase (build/wrench_showcase) under Xvfb with Mesa's software OpenGL, in a
# 1280x720 screen.
#
#   scripts/showcase.sh SUBCOMMAND [ARGS...]
#       one run of the showcase: scripts/showcase.sh tutorial --stage 1 --seconds 8
#       --screenshot out.png (build/wrench_showcase --help lists the subcommands)
#   scripts/showcase.sh pictures OUT_DIR [SET...]
#       the pictures of docs/screenshots made again into OUT_DIR, under their names
#       there; the sets are zone1 repair idle cash-desk pause-menu progression
#       building2 ad-card tutorial autoplay (all of them when none is named)
#
# scripts/screenshot.sh takes a picture of any scene as the game itself starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sets=(zone1 repair idle cash-desk pause-menu progression building2 ad-card tutorial autoplay)

show() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/wrench_showcase" "$@"
}

# --autoplay playing in the game's own window: the first garage after its lesson,
# three bays open, the bot's thumb on the joystick.
autoplay() {
  local data
  data="$(mktemp -d)"
  cat >"$data/record.json" <<'JSON'
{"FirstGame": false, "CompleteTutorial": true, "TutorialStage": 1000000, "Money": 300,
 "LeftPriceToUnlockCarBoxing1": [0, 0, 0, 60, 80], "LeftPriceToUnlockToolWrench": 0}
JSON
  "$root/build/wrenchworks" save import "$data/record.json" --data-dir "$data/game" >/dev/null
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$root/build/wrenchworks" --autoplay --seed 3 --seconds 30 --screenshot "$1" \
    --data-dir "$data/game" --report "$data/report.json"
  rm -rf "$data"
}

pictures() {
  local out="$1" set="$2"
  case "$set" in
    zone1) show zone1 --seconds 40 --stats --screenshot "$out/Building1_zone1.png" ;;
    repair)
      for shot in repair_at_toolbox:3.6 repair_beside_car:7.6; do
        show repair --frame-time 0.0166667 --input-script "$root/scripts/input/${shot%%:*}.script" \
          --seconds "${shot##*:}" --screenshot "$out/${shot%%:*}.png"
      done ;;
    idle)
      show tow-truck --screenshot "$out/tow_truck_drops_wreck.png"
      show gold-cars --screenshot "$out/gold_cars_bonus.png"
      show passive-box-panel --screenshot "$out/passive_box_panel.png"
      show bonus-buttons --screenshot "$out/bonus_buttons.png" ;;
    cash-desk) show cash-desk --screenshot "$out/cash_desk.png" ;;
    pause-menu) show pause-menu --screenshot "$out/pause_menu.png" ;;
    progression)
      show bought-out --seconds 30 --screenshot "$out/building1_bought_out.png"
      show office-panel --seconds 0.5 --screenshot "$out/office_panel.png" ;;
    building2)
      show building2 --seed 1 --frame-time 0.0333 --seconds 4 --screenshot "$out/Building2_zone1.png"
      show building2 --zone2 --seed 1 --frame-time 0.0333 --seconds 8 \
        --screenshot "$out/Building2_zone2_bought.png" ;;
    ad-card) show ad-card --seconds 20 --screenshot "$out/rewarded_card.png" ;;
    tutorial)
      # Stage 0: no pointer yet, the finger over the joystick and the two first spots.
      show tutorial --stage 0 --seconds 1 --screenshot "$out/tutorial_stage0_finger.png"
      # Stage 1: the camera on the wrench box with the pointer over it.
      show tutorial --stage 1 --seconds 8.0 --screenshot "$out/tutorial_stage1_wrench_box.png"
      # Stage 2: the second bay's spot in view with the pointer over it.
      show tutorial --stage 2 --mechanic -21 9 --seconds 1.5 --screenshot "$out/tutorial_stage2_second_bay.png"
      # Stage 2 again from the office corner: the spot is off screen, the edge arrow points to it.
      show tutorial --stage 2 --mechanic -30 -14 --seconds 1.5 --screenshot "$out/tutorial_edge_arrow.png"
      # Stage 4 (stage 3 only waits for a repair, without a pointer): the passive box's spot.
      show tutorial --stage 4 --mechanic -6 -13 --seconds 1.5 --screenshot "$out/tutorial_stage4_passive_box.png"
      # Stage 8 in the east of the hall: the second hall not bought yet, a grey model of
      # its bays and boxes with its sign and price, the line of text, the edge arrow to its spot.
      show tutorial --stage 8 --mechanic 25 0 --seconds 1.5 --screenshot "$out/zone_preview_second_hall.png"
      # The tow yard's preview south-west of the hall, seen from its edge.
      show tutorial --stage 8 --mechanic -21 -27 --seconds 1.5 --screenshot "$out/zone_preview_tow_yard.png" ;;
    autoplay) autoplay "$out/autoplay_window.png" ;;
    *) echo "showcase.sh: unknown set of pictures \"$set\"; the sets are ${sets[*]}" >&2; return 2 ;;
  esac
}

if [ $# -eq 0 ]; then
  echo "usage: scripts/showcase.sh SUBCOMMAND [ARGS...] | scripts/showcase.sh pictures OUT_DIR [SET...]" >&2
  exit 2
fi
if [ "$1" = pictures ]; then
  out="${2:?showcase.sh pictures: name the folder the pictures go to}"
  shift 2
  [ $# -gt 0 ] || set -- "${sets[@]}"
  for set in "$@"; do
    case " ${sets[*]} " in
      *" $set "*) ;;
      *) echo "showcase.sh: unknown set of pictures \"$set\"; the sets are ${sets[*]}" >&2; exit 2 ;;
    esac
  done
  mkdir -p "$out"
  for set in "$@"; do pictures "$out" "$set"; done
  echo "showcase.sh: the pictures are in $out"
else
  show "$@"
fi
