#!/usr/bin/env bash
# Records what a repair and its payment sound like in the first garage (the
# mechanic fetches oil and repairs the car in bay 0 by scripted input, serves the
# cash desk, and collects the driver's notes from the money spot), headless, into
# a WAV file, and prints sox's levels of it when sox is installed.
# Usage: scripts/record_sound.sh OUT.wav
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:?output WAV}"
"$root/build/wrench_sound_demo" "$out"
if command -v sox >/dev/null; then
  sox "$out" -n stat 2>&1 | grep -E "Length|Maximum amplitude|Minimum amplitude|RMS +amplitude"
fi
