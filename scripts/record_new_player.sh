#!/usr/bin/env bash
# Records the new players' orders as input scripts for the program, one script
# per launch, into scripts/input/new_player/: each launch is played in a process
# of its own from the program's own start (seed 1, --ads never), the launches of
# one order on one data directory. Run it after a change that alters the game's
# run, when the NewPlayerScripts tests say the scripts no longer reach the end.
#
#   bash scripts/record_new_player.sh [ORDER...]     (default: every order)
set -euo pipefail
cd "$(dirname "$0")/.."
tests=build/wrench_tests_program
[ -x "$tests" ] || { echo "build the tests first: cmake --build build --target wrench_tests_program" >&2; exit 1; }
orders=("$@")
if [ ${#orders[@]} -eq 0 ]; then
    orders=(bayFirst boxFirst itemsBeforeTheBay waitingInTheBay onTheDeskPadEarly walkingOffHalfWay
            relaunchAfterTheBox relaunchAfterEveryPurchase)
fi
mkdir -p scripts/input/new_player
for order in "${orders[@]}"; do
    data=$(mktemp -d)
    rm -f scripts/input/new_player/"$order".*.script
    launch=1
    while :; do
        WRENCH_RECORD_ORDER="$order" WRENCH_RECORD_LAUNCH="$launch" WRENCH_RECORD_DATA="$data" \
            "$tests" --gtest_also_run_disabled_tests --gtest_filter='NewPlayerScriptRecorder.*' >"$data/out.txt" 2>&1 ||
            { cat "$data/out.txt" >&2; exit 1; }
        [ -f "$data/more" ] || break
        launch=$((launch + 1))
    done
    echo "$order: $launch launch(es)"
    rm -rf "$data"
done
