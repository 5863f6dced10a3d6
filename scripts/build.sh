#!/usr/bin/env bash
# Configures and builds one build tree, whole or only the given targets.
# Usage: scripts/build.sh [release|sanitize] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"
shift || true
# WRENCH_JOBS caps the compile jobs when several builds share one machine.
jobs="${WRENCH_JOBS:-$(nproc)}"
case "$kind" in
  release) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize) dir="$root/build-sanitize"; flags=(-DCMAKE_BUILD_TYPE=Debug -DWRENCH_SANITIZE=ON) ;;
  *) echo "unknown build kind: $kind (use release or sanitize)" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
