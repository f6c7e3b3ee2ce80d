#!/usr/bin/env bash
# Kills `taut --headless --autoplay` with SIGKILL at random moments, N times on one data
# directory, and checks after each kill that the saved progress still loads without damage,
# that SceneSaved never goes back, and that no temporary files pile up.
#   scripts/kill-test.sh N [TAUT]      (TAUT defaults to build/rel/src/app/taut, built if missing)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
n="${1:?usage: scripts/kill-test.sh N [TAUT]}"
taut="${2:-}"
if [ -z "$taut" ]; then
  cmake -S "$here" -B "$here/build/rel" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF >/dev/null
  cmake --build "$here/build/rel" -j "${TAUT_JOBS:-4}" --target taut >/dev/null
  taut="$here/build/rel/src/app/taut"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
D="$work/data"
RANDOM=${KILL_TEST_SEED:-1}
last=0
for ((i = 1; i <= n; i++)); do
  "$taut" --headless --autoplay 100000 --data-dir "$D" >/dev/null 2>&1 &
  pid=$!
  # Anywhere from start-up to a few levels in.
  sleep "$((RANDOM % 1500 / 1000)).$(printf '%03d' $((RANDOM % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if ! "$taut" prefs list --data-dir "$D" >"$work/list" 2>"$work/err"; then
    echo "kill $i: the saved progress does not load: $(cat "$work/err")" >&2
    exit 1
  fi
  now=$(awk '$1 == "SceneSaved" { print $2 }' "$work/list")
  now=${now:-0}
  if [ "$now" -lt "$last" ]; then
    echo "kill $i: SceneSaved went back from $last to $now" >&2
    exit 1
  fi
  last=$now
  # A kill mid-write may leave its one temporary file; the next start removes it.
  temps=$(find "$D" -name 'prefs.txt.tmp.*' | wc -l)
  if [ "$temps" -gt 1 ]; then
    echo "kill $i: $temps temporary files in $D" >&2
    exit 1
  fi
  damaged=$(find "$D" -name 'prefs.txt.damaged*' | wc -l)
  if [ "$damaged" -gt 0 ]; then
    echo "kill $i: a preference file was set aside as damaged" >&2
    exit 1
  fi
done
echo "kill-test: $n kills, SceneSaved reached $last, saves always loaded, never went back, no temporary files piled up"
