#!/usr/bin/env bash
# Screenshot of --autoplay playing in the window: the first garage after its
# lesson, three bays open, the bot's thumb on the joystick. Under Xvfb with
# Mesa's software OpenGL (slower than real time, so the seconds are game seconds).
# Usage: scripts/screenshot_autoplay.sh OUT.png [SECONDS] [SEED]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output PNG}"
seconds="${2:-30}"
seed="${3:-3}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
cat >"$data/record.json" <<'JSON'
{"FirstGame": false, "CompleteTutorial": true, "TutorialStage": 1000000, "Money": 300,
 "LeftPriceToUnlockCarBoxing1": [0, 0, 0, 60, 80], "LeftPriceToUnlockToolWrench": 0}
JSON
"$root/build/wrenchworks" save import "$data/record.json" --data-dir "$data/game" >/dev/null
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$root/build/wrenchworks" --autoplay --seed "$seed" --seconds "$seconds" --screenshot "$out" \
  --data-dir "$data/game" --report "$data/report.json"
