#!/usr/bin/env bash
# Soak: a release build autoplays LEVELS levels (boss levels accepted) on a fresh data directory
# while its resident memory is sampled; prints the memory early and at the end, and the data
# directory's size, so growth shows.   scripts/soak.sh [LEVELS]   (default 1000)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levels="${1:-1000}"
cmake -S "$here" -B "$here/build/rel" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF >/dev/null
cmake --build "$here/build/rel" -j "${TAUT_JOBS:-4}" --target taut >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/build/rel/src/app/taut" --headless --autoplay "$levels" --accept-boss --data-dir "$work/data" \
  >"$work/out" 2>/dev/null &
pid=$!
samples="$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  won=$(grep -c '^level ' "$work/out" || true)
  [ -n "$rss" ] && echo "$won $rss" >>"$samples"
  sleep 1
done
status=0
wait "$pid" || status=$?
won=$(grep -c '^level ' "$work/out" || true)
# "Early" is the first sample after ten levels, once every board size and pool has been made.
early=$(awk '$1 >= 10 { print $2; exit }' "$samples")
last=$(tail -1 "$samples" | awk '{ print $2 }')
peak=$(awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { print m }' "$samples")
echo "soak: $won of $levels levels won (exit $status); resident memory after 10 levels ${early:-?} KiB," \
  "at the end ${last:-?} KiB, peak $peak KiB; data directory $(du -sk "$work/data" | cut -f1) KiB:"
ls -l "$work/data" | tail -n +2
# The curve, so a plateau (pools and bounded records filling) tells from a steady climb.
for mark in 10 100 250 500 750 1000 2000 5000; do
  [ "$mark" -le "$levels" ] && awk -v m="$mark" '$1 >= m { printf "  after %d levels: %d KiB\n", m, $2; exit }' "$samples"
done
[ "$status" -eq 0 ] && [ "$won" -eq "$levels" ]
