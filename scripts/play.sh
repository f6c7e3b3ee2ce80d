#!/usr/bin/env bash
# Builds Taut (release) and starts it: a window where there is a display, headless otherwise.
# Arguments are passed to the game (try --help).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF >/dev/null
cmake --build "$build" --target taut -j "$(nproc)"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display found: running headless for 10 seconds (see taut --help)." >&2
  args=(--headless --seconds 10 "$@")
fi
exec "$build/src/app/taut" "${args[@]}"
