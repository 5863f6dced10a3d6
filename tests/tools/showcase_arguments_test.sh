#!/usr/bin/env bash
# The showcase refuses a command line it cannot follow, before it opens a window:
# status 2 and a message naming the subcommand and the argument at fault.
# Usage: tests/tools/showcase_arguments_test.sh PATH/TO/wrench_showcase
set -uo pipefail
tool="${1:?the showcase binary}"
failures=0
# arguments | what the message says
cases=(
  "|name the picture to show, one of: zone1, repair,"
  "nope|unknown subcommand \"nope\""
  "tutorial --stage 9|wrench_showcase tutorial: --stage 9: needs a stage of the lesson, a whole number from 0 to 8"
  "tutorial --stage|wrench_showcase tutorial: --stage needs N after it"
  "tutorial --zone2|wrench_showcase tutorial: --zone2 is not an option of tutorial"
  "ad-card --seconds 2|wrench_showcase ad-card: --seconds 2: needs a number of seconds, 3 or more"
  "zone1 --frame-time 0|wrench_showcase zone1: --frame-time 0: needs seconds above 0, at most 1/3"
  "building2 --seed -3|wrench_showcase building2: --seed -3: needs a whole number"
  "pause-menu|wrench_showcase pause-menu: --screenshot FILE is needed"
  "bought-out --mechanic 3 x|wrench_showcase bought-out: --mechanic 3 x: needs two numbers, X and Z"
  "zone1 --screenshot --stats|wrench_showcase zone1: --screenshot --stats: needs a file name"
  "repair --input-script /nonexistent/walk.script|wrench_showcase repair: the input script cannot be played"
  "zone1 --bogus|wrench_showcase zone1: unknown argument \"--bogus\""
)
for case in "${cases[@]}"; do
  args="${case%%|*}"
  expected="${case#*|}"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  message="$(DISPLAY= "$tool" $args 2>&1)"
  status=$?
  if [ "$status" -ne 2 ] || [[ "$message" != *"$expected"* ]]; then
    echo "FAIL: wrench_showcase $args"
    echo "  status $status (2 expected), message: $message"
    echo "  expected it to say: $expected"
    failures=$((failures + 1))
  fi
done
help="$("$tool" --help)" || { echo "FAIL: --help"; failures=$((failures + 1)); }
for name in zone1 repair tow-truck gold-cars passive-box-panel bonus-buttons cash-desk pause-menu bought-out \
  office-panel building2 ad-card tutorial; do
  [[ "$help" == *"  $name  "* ]] || { echo "FAIL: --help does not list $name"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo "showcase arguments: every case refused as expected"
exit $((failures > 0))
