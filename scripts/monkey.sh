#!/usr/bin/env bash
# The monkey for long runs: random input over every board size and a boss level in the sanitizer
# build, the game's rules checked after every frame.   scripts/monkey.sh FRAMES   (per board)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${1:?usage: scripts/monkey.sh FRAMES}"
build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAUT_SANITIZE=ON -DTAUT_TESTS=ON >/dev/null
cmake --build "$build" -j "${TAUT_JOBS:-4}" --target test_game >/dev/null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
TAUT_MONKEY_FRAMES="$frames" "$build/tests/test_game" --gtest_filter='*MonkeyTest.*'
