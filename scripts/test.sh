#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests, the window tests under the offscreen video driver, the level pack check and the
# end-to-end runs of the taut binary; then the browser build and its test in headless Chromium.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build/test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAUT_SANITIZE=ON -DTAUT_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The browser build: the page; the unit tests again, compiled by emscripten and run in node; then
# the browser test in headless Chromium (screenshots of play go to build/web-test/).
"$here/scripts/web.sh" --test
