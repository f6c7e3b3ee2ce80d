#!/usr/bin/env bash
# Builds the benchmarks (release) and runs them: the level generator's time per unique 9x12
# puzzle, and the window's start-up and frame times (offscreen, software rendering).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build/bench"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_BENCH=ON -DTAUT_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_generator bench_frame
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$build/bench/generator/bench_generator" "$@"
"$build/bench/frame/bench_frame" "$@" 2>/dev/null
