#!/usr/bin/env bash
# The soak: careless games with the watchman on, many seeds in parallel, each
# played for MINUTES game-minutes in pieces with relaunches between them: a clean
# quit (--seconds runs out and the game saves) or a SIGKILL at a moment drawn
# from the seed. Writes docs/soak/index.html (a table per seed: game-minutes
# played, relaunches, kills, broken promises with their times) and, for each
# broken promise, the command that replays it from the saved game the piece
# started with (kept under docs/soak/replays/).
#
#   scripts/soak.sh SEEDS MINUTES [--jobs N] [--out DIR]
#
# SEEDS is a count (seeds 1..SEEDS) or a list ("3,7,12"). The game is the release
# build's (build/wrenchworks; WRENCH_BINARY names another, WRENCH_CONTENT another
# content folder, to soak a build while the tree changes). Exits 1 when any
# promise was broken.
set -euo pipefail

usage() {
    echo "usage: scripts/soak.sh SEEDS MINUTES [--jobs N] [--out DIR]" >&2
    echo "  SEEDS: how many seeds (1..SEEDS) or a comma-separated list; MINUTES: game-minutes per seed" >&2
    exit 2
}

[[ $# -ge 2 ]] || usage
SEEDS_ARG=$1
MINUTES=$2
shift 2
JOBS=4
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/docs/soak"
while [[ $# -gt 0 ]]; do
    case $1 in
        --jobs) JOBS=${2:-}; shift 2 ;;
        --out) OUT=${2:-}; shift 2 ;;
        *) usage ;;
    esac
done
[[ $MINUTES =~ ^[0-9]+$ && $MINUTES -ge 1 ]] || { echo "soak: MINUTES must be a whole number of 1 or more, not '$MINUTES'" >&2; exit 2; }
[[ $JOBS =~ ^[0-9]+$ && $JOBS -ge 1 ]] || { echo "soak: --jobs takes a whole number of 1 or more, not '$JOBS'" >&2; exit 2; }
if [[ $SEEDS_ARG =~ ^[0-9]+$ ]]; then
    SEEDS=$(seq 1 "$SEEDS_ARG")
elif [[ $SEEDS_ARG =~ ^[0-9]+(,[0-9]+)*$ ]]; then
    SEEDS=${SEEDS_ARG//,/ }
else
    echo "soak: SEEDS is a count or a comma-separated list of seeds, not '$SEEDS_ARG'" >&2
    exit 2
fi
GAME=${WRENCH_BINARY:-$ROOT/build/wrenchworks}
WRENCH_CONTENT=${WRENCH_CONTENT:-}
[[ -x $GAME ]] || { echo "soak: no game at $GAME (build it: bash scripts/build.sh release)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/wrench-soak.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
rm -rf "$OUT/replays" "$OUT/seeds"
mkdir -p "$OUT/replays" "$OUT/seeds"

# The pieces of one seed, one after another; a line of JSON per piece in seeds/SEED.jsonl.
soak_seed() {
    local seed=$1
    local data="$WORK/$seed/data"
    local left=$((MINUTES * 60))
    local played=0 piece=0
    local log="$OUT/seeds/$seed.jsonl"
    mkdir -p "$WORK/$seed"
    : >"$log"
    # The seed's own draws: the same seed gives the same pieces and kills.
    RANDOM=$((seed * 7919 + 17))
    while [[ $left -gt 0 ]]; do
        local length=$((120 + RANDOM % 781))  # 2 to 15 game-minutes a piece
        [[ $length -gt $left ]] && length=$left
        local kill=0 killAfter=0
        # About one piece in three ends in a SIGKILL, a moment into it (wall-clock).
        if [[ $((RANDOM % 3)) -eq 0 && $left -gt $length ]]; then
            kill=1
            killAfter=$(printf '0.%02d' $((5 + RANDOM % 90)))
        fi
        local pieceSeed=$((seed * 1000 + piece))
        local start="$WORK/$seed/start-$piece"
        rm -rf "$start"
        [[ -d $data ]] && cp -r "$data" "$start"
        local report="$WORK/$seed/report-$piece.json" out="$WORK/$seed/out-$piece.txt"
        rm -f "$report"
        local args=(--headless --autoplay careless --watch --seed "$pieceSeed" --seconds "$length"
                    --data-dir "$data" --report "$report")
        [[ -n ${WRENCH_CONTENT:-} ]] && args+=(--content-dir "$WRENCH_CONTENT")
        local status=0
        if [[ $kill -eq 1 ]]; then
            "$GAME" "${args[@]}" >"$out" 2>&1 &
            local pid=$!
            sleep "$killAfter"
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || status=$?
        else
            "$GAME" "${args[@]}" >"$out" 2>&1 || status=$?
        fi
        # Game seconds of this piece: the report's, else (killed) the watchman's last minute line.
        local seconds
        if [[ -s $report ]]; then
            seconds=$(python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["gameSeconds"]))' "$report")
            kill=0  # it finished before the kill came
        else
            seconds=$(grep -a -o 'Watch: [0-9]* s watched' "$out" | tail -1 | grep -o '[0-9]*' || true)
            seconds=${seconds:-0}
        fi
        python3 - "$log" "$seed" "$piece" "$pieceSeed" "$length" "$kill" "$status" "$seconds" "$played" \
            "$report" "$out" <<'PY'
import json, re, sys
log, seed, piece, piece_seed, length, kill, status, seconds, played, report, out = sys.argv[1:]
broken = []
try:
    broken = json.load(open(report)).get("brokenPromises", [])
except (OSError, ValueError):
    pattern = re.compile(r'Watch: broken promise "([^"]+)" at (\d+) s \(seed \d+\): (.*?)(?: \[(.*)\])?$')
    for line in open(out, errors="replace"):
        m = pattern.search(line.strip())
        if m:
            broken.append({"promise": m.group(1), "time": float(m.group(2)), "detail": m.group(3),
                           "objects": m.group(4).split(", ") if m.group(4) else []})
with open(log, "a") as f:
    f.write(json.dumps({"seed": int(seed), "piece": int(piece), "pieceSeed": int(piece_seed),
                        "length": int(length), "killed": kill == "1", "status": int(status),
                        "seconds": int(seconds), "startedAt": int(played), "broken": broken}) + "\n")
PY
        if tail -1 "$log" | grep -q '"broken": \[{'; then
            # Kept for the replay: the saved game this piece started from.
            local keep="$OUT/replays/seed-$seed-piece-$piece"
            rm -rf "$keep"
            if [[ -d $start ]]; then cp -r "$start" "$keep"; else mkdir -p "$keep"; fi
            rm -f "$keep"/*.log "$keep"/analytics.jsonl
        fi
        rm -rf "$start"
        played=$((played + seconds))
        # A piece killed before its first game-minute still counts half a minute, so the seed ends.
        left=$((left - (seconds > 0 ? seconds : 30)))
        piece=$((piece + 1))
    done
}

export -f soak_seed
export WORK OUT GAME MINUTES WRENCH_CONTENT
echo "Soak: seeds $(echo $SEEDS | wc -w), $MINUTES game-minutes each, $JOBS at a time"
started=$(date +%s)
printf '%s\n' $SEEDS | xargs -P "$JOBS" -I{} bash -c 'soak_seed "$@"' _ {}
wall=$(( $(date +%s) - started ))

python3 "$ROOT/scripts/soak_page.py" "$OUT" "$MINUTES" "$wall"
if grep -q '"broken": \[{' "$OUT"/seeds/*.jsonl; then
    echo "Soak: promises were broken; see $OUT/index.html"
    exit 1
fi
echo "Soak: no promise broken; see $OUT/index.html"
