#!/usr/bin/env bash
# Builds taut-levels and checks the shipped level pack with it; exits non-zero on any bad level.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/../build-levels}"
cmake -S "$root" -B "$build" -DTAUT_WINDOW=OFF -DTAUT_TESTS=OFF > /dev/null
cmake --build "$build" --target taut-levels -j8 > /dev/null
"$build/src/puzzle/taut-levels" check "$root/assets/LevelData"
