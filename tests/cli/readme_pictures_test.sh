#!/usr/bin/env bash
# The README's pictures must be what the game draws today: each is drawn again as
# scripts/screenshots.sh draws it and compared with the one in docs/screenshots.
#   readme_pictures_test.sh TAUT PNG_COMPARE SOURCE_DIR
set -euo pipefail
taut=$1 compare=$2 src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r -a row; do
  [ "${#row[@]}" -gt 0 ] && [ "${row[0]:0:1}" != "#" ] || continue
  name=${row[0]} seconds=${row[1]} input=${row[2]} size=${row[3]}
  data="$work/$name"
  mkdir -p "$data"
  for kv in "${row[@]:4}"; do "$taut" prefs set "${kv%%=*}" "${kv#*=}" --data-dir "$data"; done
  args=(--data-dir "$data" --seconds "$seconds" --window-size "$size" --screenshot "$work/$name.png")
  [ "$input" != - ] && args+=(--input "$src/scripts/screenshots/$input.txt")
  "$taut" "${args[@]}" >/dev/null 2>"$data/err" || { tail -5 "$data/err"; echo "FAIL: $name was not drawn"; exit 1; }
  if ! "$compare" "$src/docs/screenshots/$name.png" "$work/$name.png"; then
    echo "FAIL: docs/screenshots/$name.png is not what the game draws now;" \
         "redraw it with README_DIR=docs/screenshots scripts/screenshots.sh"
    status=1
  fi
done <"$src/scripts/screenshots/readme.txt"
exit $status
