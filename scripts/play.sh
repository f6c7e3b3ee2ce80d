#!/usr/bin/env bash
# Builds Taut (release: the game, taut-levels and what `cmake --install build/release` installs)
# and starts the game: a window where there is a display, headless otherwise. Needs only what
# building and playing need (scripts/deps.sh without --test). Arguments are passed to the game
# (try --help).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build/release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "Built $build/src/app/taut and $build/src/puzzle/taut-levels" >&2
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display found: running headless for 10 seconds (see taut --help)." >&2
  args=(--headless --seconds 10 "$@")
fi
exec "$build/src/app/taut" "${args[@]}"
