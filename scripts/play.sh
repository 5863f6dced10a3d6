#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game. Only the
# game itself is built: the tests, benchmarks and tools wait for scripts/test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release wrenchworks
exec "$root/build/wrenchworks" "$@"
