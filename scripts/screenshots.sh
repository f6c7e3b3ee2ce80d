#!/usr/bin/env bash
# Builds Taut (release) and writes the screenshots a look at the game starts from into one folder:
# the menu, the walkthrough, the first win, boards of every kind in play, the boss offer and board,
# and a landscape window. Each shot is a fresh player with the saved values it needs, an input
# script from scripts/screenshots/ and the offscreen video driver, so every run draws the same.
#
#   scripts/screenshots.sh [OUT_DIR]      (default build/screenshots)
#   README_DIR=docs/screenshots scripts/screenshots.sh   also redraws the README's small ones there
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
build="$here/build/release"
out="${1:-$here/build/screenshots}"
inputs="$here/scripts/screenshots"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF >/dev/null
cmake --build "$build" --target taut -j 4 >/dev/null
taut="$build/src/app/taut"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$out"
rm -rf "$out/data"

# shot NAME SECONDS INPUT SIZE [KEY=VALUE ...]: a new player, the saved values, the input, a PNG.
shot() {
  local name="$1" seconds="$2" input="$3" size="$4"
  shift 4
  local data="$out/data/$name"
  mkdir -p "$data"
  local kv extra=()
  for kv in "$@"; do
    # An option for the game (--today=2027-01-04), else a saved value.
    if [ "${kv:0:2}" = -- ]; then extra+=("$kv"); continue; fi
    "$taut" prefs set "${kv%%=*}" "${kv#*=}" --data-dir "$data"
  done
  local args=(--data-dir "$data" --seconds "$seconds" --window-size "$size" --screenshot "$out/$name.png" "${extra[@]}")
  [ "$input" != - ] && args+=(--input "$inputs/$input.txt")
  # Four at a time: the shots are independent and each one is mostly waiting on software GL.
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
  ( "$taut" "${args[@]}" 2>"$data/stderr.txt" >/dev/null || { cat "$data/stderr.txt" >&2; exit 1; }
    echo "$out/$name.png" ) &
}
# Fails when any shot failed.
finish() { local ok=0 pid; for pid in $(jobs -p); do wait "$pid" || ok=1; done; return $ok; }

done_walkthrough=(tutorials_completed=1 first=1)
shot 01-menu              1.5  -               540x960
shot 02-walkthrough       2.4  play            540x960
shot 03-first-win         4.0  first-win       540x960
shot 04-five-by-five      6.0  five-by-five    540x960  "${done_walkthrough[@]}" SceneSaved=11
shot 05-nine-by-twelve    15.6 nine-by-twelve  540x960  "${done_walkthrough[@]}" SceneSaved=46
shot 06-boss-offer        2.5  play            540x960  "${done_walkthrough[@]}" SceneSaved=10
shot 07-boss-board        5.0  boss            540x960  "${done_walkthrough[@]}" SceneSaved=11 isBossLevel=1
shot 08-landscape         9.0  nine-by-twelve-part 1000x560 "${done_walkthrough[@]}" SceneSaved=46
shot 09-landscape-boss    5.0  boss            1000x560 "${done_walkthrough[@]}" SceneSaved=11 isBossLevel=1
shot 10-landscape-menu    1.5  -               1000x560
shot 11-past-the-pack     3.0  play            540x960  "${done_walkthrough[@]}" SceneSaved=61
shot 12-daily-win         8.5  daily-win       540x960  "${done_walkthrough[@]}" --today=2027-01-04
shot 13-settings          1.5  settings        540x960  "${done_walkthrough[@]}"
# A player on level 23 with two boss levels, four dailies and a time on most levels passed.
statistics=(SceneSaved=23 SceneSavedBossLevel=3 bestTime_BossLevel_1=118400 bestTime_BossLevel_2=95300 levelHints=6
  daily_20261228=1966080 daily_20270102=3604736 daily_20270103=8585216 daily_20270104=2752768 --today=2027-01-04)
for n in $(seq 1 21); do statistics+=("bestTime_Level_$n=$(( (n * 7919) % 90000 + 3000 ))"); done
shot 14-statistics        1.5  statistics      540x960  "${done_walkthrough[@]}" "${statistics[@]}"
# Phone screens at their CSS size, both ways up: the controls must stay a finger wide on each.
shot 15-phone-390x844     6.0  five-by-five    390x844  "${done_walkthrough[@]}" SceneSaved=11
shot 16-phone-844x390     6.0  five-by-five    844x390  "${done_walkthrough[@]}" SceneSaved=11
shot 17-phone-360x640     15.6 nine-by-twelve  360x640  "${done_walkthrough[@]}" SceneSaved=46
shot 18-phone-640x360     9.0  nine-by-twelve-part 640x360 "${done_walkthrough[@]}" SceneSaved=46
shot 23-settings-board    2.5  settings-board  540x960  "${done_walkthrough[@]}" SceneSaved=11
shot 24-settings-360x640  2.5  settings-board  360x640  "${done_walkthrough[@]}" SceneSaved=11
# The level select of a player on level 40 with two boss levels won and a time on most levels.
level_times=(SceneSaved=40 SceneSavedBossLevel=3 bestTime_BossLevel_1=118400 bestTime_BossLevel_2=95300)
for n in $(seq 1 36); do level_times+=("bestTime_Level_$n=$(( (n * 7919) % 150000 + 9000 ))"); done
shot 19-level-select      1.5  levels          540x960  "${done_walkthrough[@]}" "${level_times[@]}"
shot 20-level-select-wide 1.5  levels          1000x560 "${done_walkthrough[@]}" "${level_times[@]}"
shot 21-level-select-360  1.5  levels          360x640  "${done_walkthrough[@]}" "${level_times[@]}"
shot 22-level-select-390  1.5  levels          390x844  "${done_walkthrough[@]}" "${level_times[@]}"
# Every other screen on a phone on its side, and the title menu upright on one.
shot 23-phone-844x390-menu        1.5 -          844x390
shot 24-phone-640x360-menu        1.5 -          640x360
shot 25-phone-390x844-menu        1.5 -          390x844
shot 26-phone-844x390-walkthrough 2.4 play       844x390
shot 27-phone-640x360-first-win   4.0 first-win  640x360
shot 28-phone-844x390-boss-offer  2.5 play       844x390 "${done_walkthrough[@]}" SceneSaved=10
shot 29-phone-640x360-boss-board  5.0 boss       640x360 "${done_walkthrough[@]}" SceneSaved=11 isBossLevel=1
shot 30-phone-844x390-settings    1.5 settings   844x390 "${done_walkthrough[@]}"
shot 31-phone-640x360-statistics  1.5 statistics 640x360 "${done_walkthrough[@]}" "${statistics[@]}"
shot 32-phone-844x390-daily-win   8.5 daily-win  844x390 "${done_walkthrough[@]}" --today=2027-01-04
shot 33-phone-844x390-levels    1.5 levels     844x390 "${done_walkthrough[@]}" "${level_times[@]}"
# A phone's notch and home bar: everything keeps out of what they cover.
shot 34-phone-390x844-notch     6.0 five-by-five 390x844 "${done_walkthrough[@]}" SceneSaved=11 --safe-area=59,0,34,0
shot 35-phone-844x390-notch     6.0 five-by-five 844x390 "${done_walkthrough[@]}" SceneSaved=11 --safe-area=0,59,21,59
shot 36-phone-390x844-notch-menu 1.5 -         390x844 "${done_walkthrough[@]}" --safe-area=59,0,34,0
shot 37-phone-390x844-statistics 1.5 statistics 390x844 "${done_walkthrough[@]}" "${statistics[@]}"
shot 38-phone-844x390-statistics 1.5 statistics 844x390 "${done_walkthrough[@]}" "${statistics[@]}"
# The code of the board just won, on its own card over the win card: the daily's, and a 9x12
# level's in three lines, on a phone both ways up.
shot 39-phone-390x844-board-code      8.5  daily-code          390x844 "${done_walkthrough[@]}" --today=2027-01-04
shot 40-phone-390x844-long-board-code 17.5 nine-by-twelve-code 390x844 "${done_walkthrough[@]}" SceneSaved=46
shot 41-phone-844x390-long-board-code 17.5 nine-by-twelve-code 844x390 "${done_walkthrough[@]}" SceneSaved=46
finish

# The README shows four of them, drawn straight into a small window so the files stay small.
if [ -n "${README_DIR:-}" ]; then
  mkdir -p "$here/$README_DIR"
  out="$here/$README_DIR"
  while read -r -a row; do
    [ "${#row[@]}" -gt 0 ] && [ "${row[0]:0:1}" != "#" ] && shot "${row[@]}"
  done <"$inputs/readme.txt"
  finish
  rm -rf "$out/data"
fi
