#!/usr/bin/env bash
# One replay per call: replay_test.sh NAME TAUT. The input script replays/NAME.txt is played twice
# on its own small level pack (replays/pack), each time from an empty data directory, with the
# options of its "# run:" line. Both runs must leave the same scene, and that scene must be the one
# stored beside the script (replays/NAME.expected.json). A change of behaviour shows as a changed
# stored file: after a change that is meant, write the new ones with
#   TAUT_UPDATE_REPLAYS=1 ctest --test-dir build/test -R cli_replay_
# and review their diff in the commit.
set -euo pipefail
name=$1 taut=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/replays/$name.txt"
expected="$here/replays/$name.expected.json"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$script" ] || fail "no script $script"
options=$(sed -n 's/^# run: //p' "$script" | head -n 1)
[ -n "$options" ] || fail "$script has no '# run:' line"
read -r -a options <<<"$options"

play() {
  if ! "$taut" --headless --data-dir "$work/data$1" --assets "$here/replays/pack" "${options[@]}" \
      --input "$script" --dump-scene "$work/scene$1.json" >"$work/log$1" 2>&1; then
    tail -n 20 "$work/log$1" >&2
    fail "run $1 of $name did not end cleanly"
  fi
}
play 1
play 2
if ! cmp -s "$work/scene1.json" "$work/scene2.json"; then
  diff -u "$work/scene1.json" "$work/scene2.json" | head -n 40 >&2
  fail "the same seed and script left two different scenes"
fi

regenerate="TAUT_UPDATE_REPLAYS=1 ctest --test-dir build/test -R cli_replay_"
if [ "${TAUT_UPDATE_REPLAYS:-}" = 1 ]; then
  cp "$work/scene1.json" "$expected"
  echo "wrote $expected"
  exit 0
fi
[ -f "$expected" ] || fail "no stored scene for $name; write it with: $regenerate"
if ! cmp -s "$expected" "$work/scene1.json"; then
  diff -u "$expected" "$work/scene1.json" | head -n 60 >&2
  fail "$name left another scene than the stored one; if the change is meant, write the new one with: $regenerate"
fi
