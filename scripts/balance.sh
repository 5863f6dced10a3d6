#!/usr/bin/env bash
# Balance runs: many seeded --autoplay runs of the same game length, in parallel,
# then a small HTML page with plots and tables of the figures across seeds.
#
#   scripts/balance.sh [--seeds N] [--seconds S] [--jobs J] [--save FILE] [--out DIR]
#
#   --seeds N     seeds 1..N (default 16)
#   --seconds S   game seconds per run (default 7200, two game-hours)
#   --jobs J      runs at a time (default 4; the machine is shared)
#   --save FILE   start every run from this saved game (save export's format)
#                 instead of a new game
#   --out DIR     where the runs and the page go (default build/balance)
#
# Uses the release build (build/wrenchworks; scripts/build.sh release makes it;
# WRENCH_GAME=PATH plays another copy of the program).
# The page is DIR/index.html; each run's report is DIR/runs/SEED/report.json.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seeds=16
seconds=7200
jobs=4
save=""
out="$root/build/balance"
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) seeds="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --save) save="$(realpath "$2")"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "balance.sh: unknown argument $1 (see the top of the script)" >&2; exit 2 ;;
  esac
done
game="${WRENCH_GAME:-$root/build/wrenchworks}"
if [ ! -x "$game" ]; then
  echo "balance.sh: $game is missing; run scripts/build.sh release first" >&2
  exit 1
fi
if [ -n "$save" ] && [ ! -f "$save" ]; then
  echo "balance.sh: no saved game at $save" >&2
  exit 1
fi
mkdir -p "$out/runs"
rm -rf "$out/runs/"*
echo "Balance: $seeds seeds of $seconds game seconds, $jobs at a time, into $out"

run_one() {
  local seed="$1" dir="$out/runs/$1"
  mkdir -p "$dir"
  if [ -n "$save" ]; then
    "$game" save import "$save" --data-dir "$dir/data" > "$dir/import.txt" 2>&1
  fi
  "$game" --headless --autoplay --seconds "$seconds" --seed "$seed" --data-dir "$dir/data" \
    --report "$dir/report.json" > "$dir/output.txt" 2>&1
  echo "  seed $seed: $(grep '^Run:' "$dir/output.txt" || echo 'no report, see output.txt')"
}
export -f run_one
export game out seconds save
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

# The plots use Debian's matplotlib (python3-matplotlib in scripts/packages.txt).
/usr/bin/python3 "$root/scripts/balance_page.py" "$out" --seconds "$seconds" \
  --start "$( [ -n "$save" ] && basename "$save" || echo 'a new game')"
echo "Balance page: $out/index.html"
