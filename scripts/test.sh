#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# unit tests, the window tests under the offscreen video driver, the level pack check and the
# end-to-end runs of the taut binary, then a short fuzzing of every reader of outside input.
# With --release the same suite then runs once more in an optimised build without sanitizers
# (build/test-release), as CI does, since a few faults show only there.
# Then the Debian package is built, installed (as root on this machine, else into a scratch root),
# run and removed, and an install from a copy of the sources runs after the copy is gone.
# Last comes the browser build: the unit tests compiled by emscripten and run in node, and the
# browser test in headless Chromium (screenshots of play go to build/web-test/).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
release=0
for arg in "$@"; do
  case "$arg" in
    --release) release=1 ;;
    *) echo "usage: scripts/test.sh [--release]" >&2; exit 2 ;;
  esac
done
"$here/scripts/deps.sh" --test
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# suite BUILD_DIR CMAKE_ARGS...: configure, build and run every test in that build directory.
suite() {
  local build="$1"; shift
  cmake -S "$here" -B "$build" -DTAUT_TESTS=ON "$@" >/dev/null
  cmake --build "$build" -j "$(nproc)"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
}

# The sanitizer build also checks every cached answer against the slow way (TAUT_CHECK_CACHES).
suite "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DTAUT_SANITIZE=ON -DTAUT_CHECK_CACHES=ON
if [ "$release" -eq 1 ]; then
  suite "$here/build/test-release" -DCMAKE_BUILD_TYPE=Release -DTAUT_SANITIZE=OFF -DTAUT_CHECK_CACHES=OFF
fi
# The Debian package: built, checked by lintian, installed, played, removed (scripts/package.sh).
"$here/scripts/package.sh" --test
# The readers of outside input under libFuzzer: each target's seed corpus, then a short run.
"$here/scripts/fuzz.sh" --check
"$here/scripts/web.sh" --test
