#!/usr/bin/env bash
# One end-to-end case per call: cli_test.sh CASE TAUT TAUT_LEVELS ASSET_DIR
set -euo pipefail
case_name=$1 taut=$2 levels=$3 assets=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
D="$work/data"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_in() { grep -qF -- "$1" "$2" || { echo "--- $2:" >&2; tail -n 40 "$2" >&2; fail "expected \"$1\" in $2"; }; }
expect_not_in() { if grep -qF -- "$1" "$2"; then fail "did not expect \"$1\" in $2"; fi; }
run() { "$taut" --headless --data-dir "$D" "$@" >"$work/out" 2>"$work/err"; }

# A pack of exactly five regular and five boss templates, each one band of 9 on a 3x3 board.
five_pack() {
  mkdir -p "$work/pack/LevelData/BossLevels"
  for i in 1 2 3 4 5; do
    printf 'size x3_3\ngrid\n. . .\n. 9 .\n. . .\n' >"$work/pack/LevelData/Level$i.level"
    printf 'size x3_3\ngrid\n. . .\n. 9 .\n. . .\n' >"$work/pack/LevelData/BossLevels/BossLevel$i.level"
  done
}

# Runs a bash script as root of a mount namespace of its own, where a test may mount a tiny or a
# read-only file system; the case is skipped (status 77) where the kernel allows no such namespace.
in_own_mounts() {
  unshare --user --map-root-user --mount sh -c "mount -t tmpfs tmpfs '$work'" 2>/dev/null ||
    { echo "skipped: no mount namespace of our own here"; exit 77; }
  unshare --user --map-root-user --mount bash -euo pipefail -c "$1" _ "${@:2}"
}

# Level 1 of the shipped pack is one 9 on the 3x3 board: one band corner to corner wins it.
solution_script() {
  local far=$1
  cat >"$work/script" <<SCRIPT
0.5 click PlayButton
1.0 drag board 0.08 -0.08 $far 0.3
2.5 click NextButton
SCRIPT
}

case "$case_name" in
  first_run_level_one)
    run --seconds 1 || fail "exit code $?"
    expect_in 'level template: LevelData/Level1' "$work/err"
    expect_in 'level template: LevelData/Level1' "$D/taut.log"
    ;;
  ten_wraps_and_offers_boss)
    five_pack
    "$taut" prefs set afterLastLevel 1 --data-dir "$D"
    "$taut" prefs set SceneSaved 10 --data-dir "$D"
    run --seconds 1 --assets "$work/pack"
    expect_in 'level template: LevelData/Level2' "$work/err"
    expect_in 'boss level offered at level 10' "$work/err"
    [ "$("$taut" prefs get lastBossLevel --data-dir "$D")" = 10 ] || fail "lastBossLevel not 10"
    ;;
  offer_accepted_then_regular)
    five_pack
    "$taut" prefs set afterLastLevel 1 --data-dir "$D"
    "$taut" prefs set SceneSaved 10 --data-dir "$D"
    # The launch opens on the title menu; the offer comes with the board.
    printf '0.5 click PlayButton\n1.0 click BossPlayButton\n' >"$work/script"
    run --seconds 2 --assets "$work/pack" --input "$work/script"
    expect_in 'level template: LevelData/BossLevels/BossLevel1' "$work/err"
    # The boss level consumed its flag: the next run is the regular template again, with no offer.
    run --seconds 1 --assets "$work/pack"
    expect_in 'level template: LevelData/Level2' "$work/err"
    expect_not_in 'boss level offered' "$work/err"
    [ "$("$taut" prefs get isBossLevel --data-dir "$D")" = 0 ] || fail "isBossLevel not 0"
    ;;
  play_click_starts_level)
    printf '0.5 click PlayButton\n' >"$work/script"
    run --seconds 2 --input "$work/script" --dump-scene "$work/scene.json"
    expect_in '"status":"start","progression":"Level_1"' "$D/outside-services.jsonl"
    expect_in '"service":"publisher","event":"level_started","args":{"level":1}' "$D/outside-services.jsonl"
    expect_in '"name":"Board_x3_3","tag":"Untagged","layer":0,"active":true' "$work/scene.json"
    expect_in '"name":"Board_x9_12","tag":"Untagged","layer":0,"active":false' "$work/scene.json"
    expect_in '"text":"Level 1"' "$work/scene.json"
    expect_in '"name":"CoinText"' "$work/scene.json"
    grep -F '"name":"CoinText"' "$work/scene.json" | grep -qF '"text":"$0"' || fail 'coin label is not $0'
    grep -F '"name":"GemText"' "$work/scene.json" | grep -qF '"text":"$0"' || fail 'gem label is not $0'
    ;;
  sound_off_silences)
    "$taut" prefs set sound 1 --data-dir "$D"
    solution_script "2.92 -2.92"
    run --seconds 3 --input "$work/script"
    expect_in '(0 audible, sound off)' "$work/err"
    grep -E 'run ended.* [1-9][0-9]* haptic pulses' "$work/err" >/dev/null || fail "pulses should still fire"
    ;;
  solution_wins)
    solution_script "2.92 -2.92"
    run --seconds 3 --input "$work/script"
    expect_in 'level 1 won' "$work/err"
    expect_in '"status":"complete","progression":"Level_1"' "$D/outside-services.jsonl"
    [ "$("$taut" prefs get SceneSaved --data-dir "$D")" = 2 ] || fail "SceneSaved not 2"
    ;;
  win_kept_when_quitting_on_the_win_card)
    cat >"$work/script" <<SCRIPT
0.5 click PlayButton
1.0 drag board 0.08 -0.08 2.92 -2.92 0.3
2.5 key Escape
SCRIPT
    # Far more time than the script needs: only Escape ends the run early.
    run --seconds 30 --input "$work/script" --dump-scene "$work/scene.json"
    expect_in 'level 1 won' "$work/err"
    grep -qE 'run ended after (1[5-9][0-9]|2[0-9][0-9]) frames' "$work/err" || fail "Escape did not end the run on the win card"
    grep -F '"name":"WinPanel"' "$work/scene.json" | grep -qF '"active":true' || fail "the win card was not up"
    [ "$("$taut" prefs get SceneSaved --data-dir "$D")" = 2 ] || fail "the win was lost: SceneSaved is not 2"
    # The next run opens on the next level.
    run --seconds 1
    expect_in 'level template: LevelData/Level2' "$work/err"
    ;;
  short_band_does_not_win)
    solution_script "2.92 -1.92"
    run --seconds 3 --input "$work/script"
    expect_not_in 'won' "$work/err"
    expect_not_in '"status":"complete"' "$D/outside-services.jsonl"
    if "$taut" prefs get SceneSaved --data-dir "$D" >/dev/null; then fail "SceneSaved should be absent"; fi
    ;;
  autoplay_fifteen)
    "$taut" --headless --autoplay 15 --data-dir "$D" >"$work/out" 2>"$work/err" || { cat "$work/out"; fail "autoplay failed"; }
    [ "$(grep -c '^level ' "$work/out")" = 15 ] || { cat "$work/out"; fail "expected 15 level lines"; }
    [ "$("$taut" prefs get SceneSaved --data-dir "$D")" = 16 ] || fail "SceneSaved not 16"
    ;;
  autoplay_each_board_size)
    # The first level of each board size in the pack, and a boss level accepted at level 10.
    for n in 1 7 17 29 45; do
      rm -rf "$D"
      "$taut" prefs set SceneSaved "$n" --data-dir "$D"
      "$taut" --headless --autoplay 1 --data-dir "$D" >"$work/out" 2>"$work/err" || { cat "$work/out"; fail "autoplay at $n"; }
      grep -q "^level $n " "$work/out" || { cat "$work/out"; fail "level $n was not won"; }
    done
    rm -rf "$D"
    "$taut" prefs set SceneSaved 10 --data-dir "$D"
    "$taut" --headless --autoplay 2 --accept-boss --data-dir "$D" >"$work/out" 2>"$work/err" || { cat "$work/out"; fail "boss autoplay"; }
    grep -q 'template LevelData/BossLevels/BossLevel1 (boss)' "$work/out" || { cat "$work/out"; fail "the boss level was not played"; }
    [ "$("$taut" prefs get SceneSavedBossLevel --data-dir "$D")" = 2 ] || fail "SceneSavedBossLevel not 2"
    ;;
  autoplay_posts_on_one_diagonal)
    # Diagonal threes whose rows stand only on their top-right and bottom-left posts: the game and
    # the autoplayer draw each band along the one diagonal that has both posts.
    mkdir -p "$work/pack/LevelData/BossLevels"
    for i in 1 2 3 4 5; do
      printf 'size x3_3\ngrid\n3 . .\n. 3 .\n. . 3\nposts\n...+\n+..+\n+..+\n+...\n' >"$work/pack/LevelData/Level$i.level"
      printf 'size x3_3\ngrid\n. . .\n. 9 .\n. . .\n' >"$work/pack/LevelData/BossLevels/BossLevel$i.level"
    done
    "$levels" check "$work/pack/LevelData" >"$work/out" || { cat "$work/out"; fail "the pack with bare corners was refused"; }
    "$taut" --headless --autoplay 2 --assets "$work/pack" --data-dir "$D" >"$work/out" 2>"$work/err" || { cat "$work/out"; fail "autoplay failed"; }
    [ "$(grep -c '^level ' "$work/out")" = 2 ] || { cat "$work/out"; fail "expected 2 level lines"; }
    ;;
  walkthrough_first_run_only)
    cat >"$work/script" <<'SCRIPT'
0.5 click PlayButton
1.0 drag board 0.08 -0.08 2.92 -2.92 0.3
3.0 click NextButton
4.0 click PlayButton
5.5 click ClosingButton
SCRIPT
    run --seconds 6 --input "$work/script"
    expect_in '<color=#9F7FFF>QUENTARO TUTORIAL SYSTEM:</color>' "$work/err"
    expect_in '<color=#00D2FF>Stage: First drag started</color>' "$work/err"
    expect_in 'Tutorial: First run completed' "$D/taut.log"
    [ "$("$taut" prefs get tutorials_completed --data-dir "$D")" = 1 ] || fail "tutorials_completed not 1"
    rm -f "$D/taut.log"
    run --seconds 1
    expect_not_in 'QUENTARO' "$work/err"
    ;;
  screenshot_of_a_placed_band)
    solution_script "2.92 -1.92"
    "$taut" --screenshot "$work/shot.png" --seconds 2 --input "$work/script" --data-dir "$D" >"$work/out" 2>"$work/err" \
      || { tail -5 "$work/err"; fail "the screenshot run failed"; }
    [ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "not a PNG"
    [ "$(stat -c %s "$work/shot.png")" -gt 10000 ] || fail "the PNG is suspiciously small"
    expect_in 'screenshot written to' "$work/err"
    ;;
  hint_on_level_seven)
    # The hand of the first hint goes from post (1, 1) to post (2, 2); the script draws just that
    # band, and the number it named, the 1 at column 1, row 1, wears its satisfied mark.
    scripts="$(dirname "$0")/scripts"
    "$taut" prefs set SceneSaved 7 --data-dir "$D"
    run --seconds 2.5 --input "$scripts/hint_level7_once.txt" --dump-scene "$work/scene.json"
    expect_in '[game] hint: This 1 fits in one place only' "$work/err"
    expect_in '"name":"HintHandFrom","tag":"Untagged","layer":0,"active":true,"position":[1,0.25,-1]' "$work/scene.json"
    expect_in '"name":"HintHandTo","tag":"Untagged","layer":0,"active":true,"position":[2,0.25,-2]' "$work/scene.json"
    expect_in '"name":"Mark_1_1","tag":"Untagged","layer":0,"active":true' "$work/scene.json"
    [ "$(grep -c '"name":"Mark_[0-9]*_[0-9]*","tag":"Untagged","layer":0,"active":true' "$work/scene.json")" = 1 ] \
      || fail "exactly one number should be satisfied"
    expect_not_in 'won' "$work/err"
    # Hint after hint, each followed, wins the level.
    rm -rf "$D"
    "$taut" prefs set SceneSaved 7 --data-dir "$D"
    run --seconds 13 --input "$scripts/hint_level7_all.txt" --dump-scene "$work/scene.json"
    [ "$(grep -c '\[game\] hint: ' "$work/err")" = 9 ] || fail "expected nine hints"
    expect_in 'level 7 won' "$work/err"
    [ "$(grep -c '"name":"Mark_[0-9]*_[0-9]*","tag":"Untagged","layer":0,"active":true' "$work/scene.json")" = 9 ] \
      || fail "every number should be satisfied"
    ;;
  menu_speaks_the_system_language)
    # The environment the suite runs in is English; each run here says which language it asks for.
    LANG=de_DE.UTF-8 run --dump-scene "$work/de.json"
    expect_in '"text":"Spielen"' "$work/de.json"
    expect_in '"text":"Spanne ein Band über jede Zahl"' "$work/de.json"
    LANGUAGE=pt_BR:fr LANG=fr_FR.UTF-8 run --dump-scene "$work/pt.json"
    expect_in '"text":"Jogar"' "$work/pt.json"
    LANGUAGE=de LC_ALL=C run --dump-scene "$work/c.json"
    expect_in '"text":"Play"' "$work/c.json"
    # A choice saved in settings (language 4, French) wins over the system's.
    "$taut" prefs set language 4 --data-dir "$D"
    LANG=de_DE.UTF-8 run --dump-scene "$work/fr.json"
    expect_in '"text":"Jouer"' "$work/fr.json"
    "$taut" prefs set language 99 --data-dir "$D"
    LANG=es_MX.UTF-8 run --dump-scene "$work/es.json"
    expect_in '"text":"Jugar"' "$work/es.json"
    ;;
  prefs_tool)
    "$taut" prefs set coin 42 --data-dir "$D"
    [ "$("$taut" prefs get coin --data-dir "$D")" = 42 ] || fail "get after set"
    "$taut" prefs list --data-dir "$D" | grep -qx 'coin 42' || fail "list"
    if "$taut" prefs set "bad key" 1 --data-dir "$D" 2>/dev/null; then fail "a key with a space was accepted"; fi
    if "$taut" prefs set coin 1.5 --data-dir "$D" 2>/dev/null; then fail "a fraction was accepted"; fi
    "$taut" prefs set coin -5 --data-dir="$D" || fail "a negative value was refused"
    [ "$("$taut" prefs get coin --data-dir "$D")" = -5 ] || fail "get after setting -5"
    "$taut" prefs reset --data-dir "$D"
    if "$taut" prefs get coin --data-dir "$D"; then fail "reset kept coin"; fi
    ;;
  bad_command_lines)
    # Each is refused before anything runs: status 2 and one line that says why.
    cd "$work"
    while IFS= read -r line; do
      set +e
      eval "timeout 60 \"\$taut\" $line" >"$work/out" 2>"$work/err"
      status=$?
      set -e
      [ "$status" = 2 ] || { cat "$work/err"; fail "[$line] exited with $status, not 2"; }
      [ "$(wc -l <"$work/err")" = 1 ] || { cat "$work/err"; fail "[$line] did not say why in one line"; }
    done <<'LINES'
--headless --data-dir "$D" --frames 18446744073709551615
--headless --data-dir "$D" --frames nan
--headless --data-dir "$D" --frames inf
--headless --data-dir "$D" --frames 1.5
--headless --data-dir "$D" --seed 1.5
--headless --data-dir "$D" --autoplay 3e9
--headless --data-dir "$D" --seconds nan
--headless --data-dir "$D" --seconds inf
--headless --data-dir "$D" --seconds -1
--data-dir --headless --frames 1
--headless --data-dir "$D" --screenshot --frames 1
--headless --data-dir "$D" --bogus
--headless=yes --data-dir "$D"
prefs set coin 1.5 --data-dir "$D"
prefs set coin --data-dir "$D"
LINES
    [ ! -e "$work/--headless" ] || fail "a folder named --headless was made"
    [ ! -e "$work/--frames" ] || fail "a file named --frames was made"
    # The --opt=VALUE form takes a value that starts with --.
    "$taut" --headless --data-dir="$work/--odd" --frames=2 >"$work/out" 2>"$work/err" || fail "--opt=VALUE refused"
    [ -f "$work/--odd/taut.log" ] || fail "--data-dir=--odd was not used"
    ;;
  damaged_prefs_survive)
    mkdir -p "$D"
    printf 'garbage\x00\x01\n' >"$D/prefs.txt"
    run --seconds 1 || fail "a damaged preference file stopped the game"
    expect_in 'is damaged' "$work/err"
    [ -f "$D/prefs.txt.damaged" ] || fail "the damaged file was not kept aside"
    expect_in 'level template: LevelData/Level1' "$work/err"
    ;;
  prefs_damage_reported_not_moved)
    mkdir -p "$D"
    printf '# taut preferences v1\r\nSceneSaved 7\r\ncoin 5\r\ngem \x01\x02\r\n' >"$D/prefs.txt"
    cp "$D/prefs.txt" "$work/before"
    if "$taut" prefs list --data-dir "$D" >"$work/out" 2>"$work/err"; then fail "list of a damaged file exited 0"; fi
    expect_in 'is damaged: line 4: the value of gem is not a whole number' "$work/err"
    expect_in 'SceneSaved 7' "$work/out"
    expect_in 'coin 5' "$work/out"
    if "$taut" prefs set coin 6 --data-dir "$D" 2>"$work/err"; then fail "set on a damaged file exited 0"; fi
    expect_in 'left it as it is' "$work/err"
    cmp -s "$D/prefs.txt" "$work/before" || fail "the tool changed the damaged file"
    [ "$(ls "$D")" = prefs.txt ] || [ "$(ls "$D" | grep -v taut.lock)" = prefs.txt ] || fail "the tool left files: $(ls "$D")"
    # The game keeps the good lines, sets the file aside, and starts at the saved level.
    run --seconds 1 || fail "the game did not run"
    expect_in 'kept the 2 values that still read' "$work/err"
    cmp -s "$D/prefs.txt.damaged" "$work/before" || fail "the damaged file was not kept aside as it was"
    [ "$("$taut" prefs get SceneSaved --data-dir "$D")" = 7 ] || fail "SceneSaved was not kept"
    "$taut" prefs list --data-dir "$D" >/dev/null || fail "the mended file still reads as damaged"
    # A pipe where the file should be is refused at once instead of hanging.
    rm -f "$D/prefs.txt" && mkfifo "$D/prefs.txt"
    if timeout 20 "$taut" prefs list --data-dir "$D" 2>"$work/err"; then fail "a pipe was listed"; fi
    expect_in 'is a pipe, not a file' "$work/err"
    ;;
  prefs_key_reasons)
    long=$(printf 'k%.0s' $(seq 201))
    if "$taut" prefs set "$long" 1 --data-dir "$D" 2>"$work/err"; then fail "a 201-character key was accepted"; fi
    expect_in 'a key is at most 200 characters long, this one has 201' "$work/err"
    if "$taut" prefs set "$(printf 'a\tb')" 1 --data-dir "$D" 2>"$work/err"; then fail "a tab was accepted"; fi
    expect_in 'a key cannot hold control characters (\x09 at character 2)' "$work/err"
    ;;
  second_game_on_one_data_dir)
    # Headless time runs faster than the wall clock (much faster in a release build): ask for
    # far more than the checks below take, and end it by hand.
    "$taut" --headless --seconds 1000000 --data-dir "$D" >/dev/null 2>&1 &
    first=$!
    for _ in $(seq 200); do [ -f "$D/taut.log" ] && break; sleep 0.05; done
    if run --seconds 1; then kill "$first"; fail "a second game on the same data directory ran"; fi
    expect_in "another taut is using the data directory $D" "$work/err"
    if "$taut" prefs set coin 1 --data-dir "$D" 2>"$work/err"; then kill "$first"; fail "prefs set ran beside a game"; fi
    expect_in "another taut is using the data directory $D" "$work/err"
    kill "$first"
    wait "$first" || true
    "$taut" prefs set coin 1 --data-dir "$D" || fail "prefs set after the game closed"
    ;;
  full_disk_headless_fails)
    # A file-size limit of zero fails every write the way a full disk does. Output goes through a
    # pipe, which the limit does not touch.
    set +e
    ( trap '' XFSZ; ulimit -f 0; exec "$taut" --headless --seconds 1 --data-dir "$D" ) 2>&1 | cat >"$work/err"
    status=${PIPESTATUS[0]}
    set -e
    [ "$status" = 1 ] || fail "a headless run whose saves failed exited $status"
    expect_in 'progress cannot be saved: cannot save' "$work/err"
    expect_in 'saves failed' "$work/err"
    [ "$(grep -c 'progress cannot be saved' "$work/err")" = 1 ] || fail "the failure was said more than once"
    ;;
  levels_check_names_gaps_and_odd_entries)
    five_pack
    rm "$work/pack/LevelData/Level3.level"
    mkdir "$work/pack/LevelData/BossLevels/BossLevel6.level"
    # A good level under a name the game never asks for fills no gap.
    cp "$work/pack/LevelData/Level1.level" "$work/pack/LevelData/Level03.level"
    if "$levels" check "$work/pack/LevelData" >"$work/out"; then fail "a gap passed the check"; fi
    expect_in "GAP $work/pack/LevelData/Level3.level is missing, so $work/pack/LevelData/Level4 to $work/pack/LevelData/Level5 are never played" "$work/out"
    expect_in "BossLevel6.level FAIL $work/pack/LevelData/BossLevels/BossLevel6.level:0: is a folder, not a level file" "$work/out"
    expect_in "Level03.level FAIL $work/pack/LevelData/Level03.level:0: the game never loads this file: it writes its numbers without leading zeros, so it looks for Level3.level" "$work/out"
    expect_not_in "Level03.level OK" "$work/out"
    expect_in "11 levels checked, 2 failed, 1 gap in the numbering" "$work/out"
    "$levels" check "$work/pack/LevelData/Level1.level" >"$work/out" || { cat "$work/out"; fail "check of one file failed"; }
    expect_in "1 levels checked, 0 failed" "$work/out"
    mkdir "$work/empty"
    if "$levels" check "$work/empty" >"$work/out"; then fail "an empty folder passed"; fi
    expect_in "no .level files under $work/empty" "$work/out"
    ;;
  assets_refused_at_start)
    five_pack
    for bad in "$work/missing" "$work/pack/LevelData" "$work/pack/LevelData/Level1.level"; do
      if run --seconds 1 --assets "$bad"; then fail "--assets $bad was accepted"; fi
      grep -F "taut: " "$work/err" | grep -qF "$bad" || fail "the message does not name $bad"
      expect_not_in "falling back" "$work/err"
    done
    expect_in "is a file, not an asset folder; the asset folder is the one that holds LevelData/Level1.level" "$work/err"
    run --seconds 1 --assets "$work/pack" || fail "a good asset folder was refused"
    ;;
  bad_input_script)
    printf '0.5 click PlayButton\nsoon press 1 2\n' >"$work/script"
    if run --seconds 1 --input "$work/script"; then fail "a bad script was accepted"; fi
    expect_in "script:2: expected a time in seconds" "$work/err"
    # Not a script at all: refused at start with the reason, never read without end.
    mkdir -p "$work/folder"
    for bad in "$work/folder" /dev/zero; do
      if run --seconds 1 --input "$bad"; then fail "--input $bad was accepted"; fi
      expect_in "taut: $bad is a" "$work/err"
    done
    printf '1 \x1b[2J\x07 now\n' >"$work/script"
    if run --seconds 1 --input "$work/script"; then fail "a binary script was accepted"; fi
    if grep -q "$(printf '\x1b')" "$work/err"; then fail "an escape byte reached the terminal"; fi
    expect_in '\x1b[2J\x07' "$work/err"
    # A drag of almost a year is played frame by frame, not laid out in memory first.
    printf '0.5 drag board 0.1 -0.1 2.9 -2.9 30000000\n' >"$work/script"
    run --frames 120 --input "$work/script" || fail "a long drag did not play"
    ;;
  levels_tool_refuses_and_explains)
    mkdir -p "$work/lv" "$work/pack"
    printf '\xef\xbb\xbfsize x3_3\ngrid\n. . .\n. 9 .\n. . .\n' >"$work/lv/bom.level"
    printf 'size x3_3\ngrid\n3 . .\n. 3 .\n. . 3\n' >"$work/lv/two.level"
    printf 'size x3_3\ngrid\n. . .\n. . .\n. 7 .\n' >"$work/lv/noroom.level"
    printf 'size x3_3\ngrid\n. . .\n. 2 .\n. . .\n' >"$work/lv/under.level"
    printf 'size x3_3\ngrid\n5 . .\n. . .\n. . 5\n' >"$work/lv/over.level"
    echo mine >"$work/pack/Level1.level"
    made="$work/new/x3_3_d1_s1.level"
    gen=(generate --size x3_3 --difficulty 1)
    # status (0 or fail) | text the output must hold | arguments
    while IFS='|' read -r want text args; do
      eval "set -- $args"
      if "$levels" "$@" >"$work/out" 2>&1; then got=0; else got=fail; fi
      [ "$got" = "$want" ] || { cat "$work/out"; fail "taut-levels $args: status $got, expected $want"; }
      expect_in "$text" "$work/out"
    done <<ROWS
0|$made|${gen[*]} --out $work/new
fail|$made already exists; --force replaces it|${gen[*]} --out $work/new
fail|cannot create $work/a/b: its parent folder $work/a does not exist|${gen[*]} --out $work/a/b
fail|$work/pack/Level1.level already exists; --force replaces it|pack $work/pack
fail|cannot create $work/x/y: its parent folder $work/x does not exist|pack $work/x/y --force
fail|$work/lv:0: is a folder, not a level file|solve $work/lv
fail|not unique: the level has more than one solution, so it has no grade|grade $work/lv/two.level
0|unique solution|solve $work/lv/bom.level
fail|--seed needs a whole number from 0 to 18446744073709551615, got "-1"|${gen[*]} --seed -1
fail|--seed needs a whole number from 0 to 18446744073709551615, got "18446744073709551616"|${gen[*]} --seed 18446744073709551616
fail|--seed needs a whole number from 0 to 18446744073709551614, got "18446744073709551615"|${gen[*]} --seed 18446744073709551615 --count 2
fail|--count needs a whole number from 1 to 100000, got "1e12"|${gen[*]} --count 1e12
fail|--min-clues 5 is above --max-clues 2|${gen[*]} --min-clues 5 --max-clues 2
fail|number 7 at column 2, row 3 has no room for a band of 7 cells|solve $work/lv/noroom.level
fail|the numbers must fill the board: they add up to 2, the board has 9 cells|check $work/lv/under.level
fail|the numbers must fill the board: they add up to 10, the board has 9 cells|check $work/lv/over.level
ROWS
    # An option is never taken for the folder before it; --out=DIR is there for a folder named --x.
    (cd "$work" && if "$levels" "${gen[@]}" --out --force >"$work/out" 2>&1; then fail "--out --force was accepted"; fi)
    expect_in "generate: --out needs a value, got the option --force" "$work/out"
    [ ! -e "$work/--force" ] || fail "a folder named --force was made"
    (cd "$work" && "$levels" "${gen[@]}" --out=--odd >"$work/out" 2>&1) || { cat "$work/out"; fail "--out=--odd was refused"; }
    [ -f "$work/--odd/x3_3_d1_s1.level" ] || fail "--out=--odd did not write there"
    # Only plain files are replaced, even with --force: a pipe would hang the tool.
    mkdir "$work/piped" && mkfifo "$work/piped/x3_3_d1_s1.level"
    if timeout 60 "$levels" "${gen[@]}" --out "$work/piped" --force >"$work/out" 2>&1; then fail "a pipe was written"; fi
    expect_in "cannot write $work/piped/x3_3_d1_s1.level: it is not a plain file" "$work/out"
    [ "$(cat "$work/pack/Level1.level")" = mine ] || fail "pack replaced a file without --force"
    [ ! -e "$work/a" ] && [ ! -e "$work/x" ] || fail "a missing parent folder was created"
    echo mine >"$made"
    "$levels" "${gen[@]}" --out "$work/new" --force >"$work/out" || fail "--force did not write"
    expect_in "# Taut level" "$made"
    # On a terminal the bar shows before the first level, with the time, on a line of its own.
    if command -v script >/dev/null; then
      script -qec "'$levels' ${gen[*]} --seed 5 --count 2 --out '$work/tty'" /dev/null >"$work/tty.out" </dev/null || true
      expect_in "0/2  0:00 elapsed, estimating the time left" "$work/tty.out"
      expect_in "2/2" "$work/tty.out"
      # What the terminal shows of each line is what follows its last carriage return.
      sed 's/\r$//; s/.*\r//' "$work/tty.out" >"$work/tty.shown"
      expect_in "x3_3_d1_s5.level" "$work/tty.shown"
      if grep '\.level' "$work/tty.shown" | grep -q '/2 '; then fail "the bar shares a line with a file name"; fi
    fi
    ;;
  full_filesystem_writers_fail)
    # Every file the tools write, into a file system with no room left: each run fails, names the
    # file and leaves nothing behind, neither an empty file nor a temporary one.
    mkdir -p "$work/full" "$D"
    in_own_mounts '
      taut=$1 levels=$2 full=$3 data=$4
      mount -t tmpfs -o size=64k tmpfs "$full"
      mkdir "$full/lv"
      dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
      status() { if "$@" >"$full/../out" 2>&1; then echo 0; else echo 1; fi; }
      [ "$(status "$levels" generate --size x3_3 --difficulty 1 --seed 1 --count 2 --out "$full/lv")" = 1 ] \
        || { cat "$full/../out"; echo "FAIL: generate into a full disk exited 0"; exit 1; }
      grep -qF "cannot write $full/lv/x3_3_d1_s1.level: No space left on device" "$full/../out" \
        || { cat "$full/../out"; echo "FAIL: generate did not name the file it could not write"; exit 1; }
      [ -z "$(ls -A "$full/lv")" ] || { ls -la "$full/lv"; echo "FAIL: generate left files behind"; exit 1; }
      for what in --screenshot --dump-scene; do
        [ "$(status "$taut" --data-dir "$data" --seconds 0.5 "$what" "$full/out.file")" = 1 ] \
          || { cat "$full/../out"; echo "FAIL: $what into a full disk exited 0"; exit 1; }
        grep -qF "cannot save $full/out.file: No space left on device" "$full/../out" \
          || { cat "$full/../out"; echo "FAIL: $what did not say why"; exit 1; }
        if grep -qF "screenshot written" "$full/../out"; then echo "FAIL: $what claimed a screenshot"; exit 1; fi
        [ "$(ls -A "$full")" = "$(printf "filler\nlv")" ] || { ls -la "$full"; echo "FAIL: $what left files behind"; exit 1; }
      done
    ' "$taut" "$levels" "$work/full" "$D"
    ;;
  files_that_are_not_files_are_refused)
    # A device or a pipe is never written as if it were a file: a pipe nobody reads would hang.
    mkfifo "$work/fifo"
    for what in --screenshot --dump-scene; do
      for target in /dev/full "$work/fifo"; do
        rc=0
        timeout 60 "$taut" --data-dir "$D" --seconds 0.5 "$what" "$target" >"$work/out" 2>"$work/err" || rc=$?
        [ "$rc" != 0 ] || fail "$what $target exited 0"
        [ "$rc" != 124 ] || fail "$what $target hung"
        expect_in "cannot write $target: it is a" "$work/err"
        expect_not_in "screenshot written" "$work/err"
      done
    done
    ;;
  no_display_runs_headless)
    # No display and no driver asked for: the game runs headless and ends, as with --headless,
    # never as a window nobody can see.
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 "$taut" --data-dir "$D" >"$work/out" 2>"$work/err"
    status=$?
    set -e
    [ "$status" = 0 ] || { tail -5 "$work/err"; fail "a run with no display exited $status"; }
    expect_in "running headless" "$work/err"
    expect_in "level template: LevelData/Level1" "$work/err"
    # A screenshot needs a window that draws; with no display it says so instead of drawing unseen.
    if env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 "$taut" --data-dir "$D" --screenshot "$work/shot.png" \
      >"$work/out" 2>"$work/err"; then fail "a screenshot with no display exited 0"; fi
    expect_in "SDL_VIDEODRIVER=offscreen renders without one" "$work/err"
    ;;
  read_only_data_dir_plays_on)
    "$taut" prefs set SceneSaved 3 --data-dir "$D"
    "$taut" prefs set tutorials_completed 1 --data-dir "$D"
    cp "$D/prefs.txt" "$work/before"
    printf '0.5 click PlayButton\n1.0 click SoundButton\n' >"$work/script"
    in_own_mounts '
      taut=$1 data=$2 work=$3
      mount --bind "$data" "$data" && mount -o remount,bind,ro "$data"
      set +e
      "$taut" --headless --data-dir "$data" --seconds 2 --input "$work/script" --dump-scene "$work/scene.json" \
        >"$work/out" 2>"$work/err"
      echo $? >"$work/status"
      "$taut" prefs set coin 5 --data-dir "$data" 2>"$work/prefs.err"
      echo $? >"$work/prefs.status"
    ' "$taut" "$D" "$work"
    expect_in "taut: the data directory $D is read-only (Read-only file system); playing without saving" "$work/err"
    expect_not_in "another taut" "$work/err"
    expect_in "level template: LevelData/Level3" "$work/err"
    [ "$(grep -c "progress cannot be saved" "$work/err")" = 1 ] || fail "the unsaved progress was not said exactly once"
    # On screen from the first frame, without a save having to fail first.
    grep -F '"name":"UnsavedText"' "$work/scene.json" | grep -qF '"active":true' || fail "the warning is not on screen"
    grep -F '"name":"UnsavedText"' "$work/scene.json" | grep -qF 'Read-only file system' || fail "the warning does not say why"
    # The headless run still says by its status that what was played is not kept.
    [ "$(cat "$work/status")" = 1 ] || fail "a headless run that could not save exited $(cat "$work/status")"
    [ "$(cat "$work/prefs.status")" = 1 ] || fail "prefs set in a read-only folder exited $(cat "$work/prefs.status")"
    expect_in "the data directory $D is read-only" "$work/prefs.err"
    expect_not_in "another taut" "$work/prefs.err"
    cmp -s "$D/prefs.txt" "$work/before" || fail "the saved file changed"
    ;;
  level_pack_check)
    "$levels" check "$assets/LevelData" >"$work/out" || { cat "$work/out"; fail "the level pack check failed"; }
    [ "$(grep -c ' OK unique' "$work/out")" -ge 72 ] || { cat "$work/out"; fail "expected 72 unique levels"; }
    ;;
  versions_agree)
    # One version everywhere: both binaries, the newest changelog entry and the newest release
    # in the metainfo all name the one in CMakeLists.txt.
    src="$assets/.."
    want=$(sed -n 's/^project(taut VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
    [ -n "$want" ] || fail "no version in CMakeLists.txt"
    [ "$("$taut" --version)" = "taut $want" ] || fail "taut --version says $("$taut" --version), not $want"
    [ "$("$levels" --version)" = "taut-levels $want" ] || fail "taut-levels --version says $("$levels" --version)"
    changelog=$(sed -n 's/^## \([0-9][0-9.]*\) .*/\1/p' "$src/CHANGELOG.md" | head -n 1)
    [ "$changelog" = "$want" ] || fail "CHANGELOG.md's newest entry is $changelog, not $want"
    metainfo=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$src/data/taut.metainfo.xml.in" | head -n 1)
    [ "$metainfo" = "$want" ] || fail "the metainfo's newest release is $metainfo, not $want"
    debian=$(sed -n '1s/^taut (\([^)]*\)).*/\1/p' "$src/data/debian-changelog")
    [ "$debian" = "$want" ] || fail "the Debian changelog's newest entry is $debian, not $want"
    ;;
  level_pack_rebuilds_exactly)
    # The recipe makes the shipped pack again, file for file, on the tool's threads.
    "$levels" pack "$work/rebuilt" >"$work/out" || { cat "$work/out"; fail "pack failed"; }
    diff -r -x README.md "$assets/LevelData" "$work/rebuilt" >"$work/diff" || { head -40 "$work/diff"; fail "the rebuilt pack differs from the shipped one"; }
    ;;
  level_generate_grades)
    # Grades 1 to 5 are made; a guess is rated but never made, and the tool says why at once.
    mkdir "$work/made"
    "$levels" generate --size x5_5 --difficulty 2 --seed 3 --out "$work/made" >/dev/null || fail "grade 2 was not made"
    "$levels" grade "$work/made/x5_5_d2_s3.level" >"$work/out" || { cat "$work/out"; fail "the made level cannot be graded"; }
    expect_in 'grade=2' "$work/out"
    if "$levels" generate --size x5_5 --difficulty 6 --seed 1 --out "$work" 2>"$work/err"; then fail "grade 6 was accepted"; fi
    expect_in 'grade 6 (guess) cannot be generated; the search never finds one' "$work/err"
    if "$levels" generate --size x5_5 --difficulty 7 --out "$work" 2>"$work/err"; then fail "grade 7 was accepted"; fi
    expect_in '--difficulty needs a whole number from 1 to 5, got "7"' "$work/err"
    # The plain search is still there for levels made before the tuned one; its files say so.
    "$levels" generate --size x5_9 --difficulty 5 --seed 13 --out "$work/tuned" >/dev/null || fail "grade 5 was not made"
    "$levels" generate --size x5_9 --difficulty 5 --seed 13 --search plain --out "$work/plain" >/dev/null || fail "grade 5 was not made plainly"
    expect_in '(generate --size x5_9 --difficulty 5 --seed 13 --search plain), grade 5 long chain' "$work/plain/x5_9_d5_s13.level"
    expect_in '(generate --size x5_9 --difficulty 5 --seed 13), grade 5 long chain' "$work/tuned/x5_9_d5_s13.level"
    if cmp -s "$work/tuned/x5_9_d5_s13.level" "$work/plain/x5_9_d5_s13.level"; then fail "both searches made one level"; fi
    if "$levels" generate --size x5_9 --difficulty 5 --search blind --out "$work" 2>"$work/err"; then fail "an unknown search was accepted"; fi
    expect_in 'generate: --search must be tuned or plain, got "blind"' "$work/err"
    ;;
  level_generate_other_sizes)
    # A board of a size the game has none of: made, solved, graded and checked by the tool alone.
    mkdir "$work/made"
    "$levels" generate --size 20x20 --difficulty 2 --seed 1 --out "$work/made" >/dev/null || fail "20x20 grade 2 was not made"
    made="$work/made/20x20_d2_s1.level"
    expect_in 'size 20x20' "$made"
    "$levels" solve "$made" >"$work/out" || { cat "$work/out"; fail "the 20x20 level cannot be solved"; }
    [ "$(grep -c '^[A-Za-z0-9]\( [A-Za-z0-9]\)\{19\}$' "$work/out")" = 20 ] || { cat "$work/out"; fail "no 20 by 20 solution grid"; }
    "$levels" grade "$made" >"$work/out" || { cat "$work/out"; fail "the 20x20 level cannot be graded"; }
    expect_in 'grade=2' "$work/out"
    "$levels" check "$made" >"$work/out" || { cat "$work/out"; fail "the 20x20 level failed the check"; }
    expect_in "OK unique grade=2" "$work/out"
    # 9x12 is the game's own board, named as the game names it.
    "$levels" generate --size 9x12 --difficulty 1 --seed 1 --out "$work/made" >/dev/null || fail "9x12 was not made"
    [ -f "$work/made/x9_12_d1_s1.level" ] || { ls "$work/made"; fail "9x12 was not written as x9_12"; }
    "$levels" generate --size 30x30 --difficulty 2 --seed 1 --out "$work/made" >/dev/null || fail "30x30 was not made"
    # A code is for a board the game can play.
    if "$levels" code "$made" 2>"$work/err"; then fail "a 20x20 board got a code"; fi
    expect_in "no board code: codes carry only the game's board sizes, and this board is 20x20" "$work/err"
    for bad in 31x5 0x4 5x 4x4x4 x4_4 05x5; do
      if "$levels" generate --size "$bad" --difficulty 1 --out "$work" 2>"$work/err"; then fail "size $bad was accepted"; fi
      expect_in 'generate: --size must be one of x3_3, x5_5, x5_9, x9_9, x9_12 or WxH (each side 1 to 30)' "$work/err"
    done
    ;;
  levels_daily_and_board_codes)
    # A day's puzzle is the same text on every run, and a level the pack check passes.
    "$levels" daily 2027-01-04 >"$work/a.level" || fail "daily failed"
    "$levels" daily 2027-01-04 >"$work/b.level" || fail "daily failed again"
    cmp "$work/a.level" "$work/b.level" || fail "two runs made two dailies"
    expect_in "(daily 2027-01-04: x5_5, grade 2, seed " "$work/a.level"
    "$levels" check "$work/a.level" >"$work/out" || { cat "$work/out"; fail "the daily failed the check"; }
    expect_in "OK unique grade=2" "$work/out"
    if "$levels" daily 2027-02-30 2>"$work/err"; then fail "a day that does not exist was taken"; fi
    expect_in 'daily: expected a date as YYYY-MM-DD, got "2027-02-30"' "$work/err"
    # A board code reads back as the board it came from.
    code=$("$levels" code "$assets/LevelData/Level45.level") || fail "code failed"
    "$levels" decode "$code" >"$work/back.level" || fail "decode of $code failed"
    diff <(grep -v '^#' "$assets/LevelData/Level45.level" | grep -v '^difficulty') <(grep -v '^#' "$work/back.level") ||
      fail "the decoded board differs from Level45"
    if "$levels" decode "${code%?}" >"$work/out" 2>"$work/err"; then fail "a cut code was decoded"; fi
    expect_in "taut-levels: decode: the board code is damaged" "$work/err"
    [ ! -s "$work/out" ] || fail "a refused code printed a level"
    printf 'size x3_3\ngrid\n3 . .\n. 3 .\n. . 3\n' >"$work/two.level"
    if "$levels" code "$work/two.level" 2>"$work/err"; then fail "a board with two solutions got a code"; fi
    expect_in "no board code: the board of this code has more than one solution" "$work/err"
    ;;
  made_level_past_the_pack)
    # Level 61 is made from its number: the same board in two data folders, the one the tool makes.
    "$levels" level 61 >"$work/61.level" || fail "taut-levels level 61 failed"
    size=$(sed -n 's/^size x//p' "$work/61.level" | tr _ x)
    [ "$size" = 9x9 ] || [ "$size" = 9x12 ] || fail "level 61 is $size"
    # The numbered cells as the scene names them, Number_<column>_<row>, in reading order.
    awk '/^grid/{g=1;next} g&&NF{for(c=1;c<=NF;c++) if($c!=".") printf "Number_%d_%d\n", c-1, r; r++}' \
      "$work/61.level" >"$work/61.cells"
    printf '0.5 click PlayButton\n' >"$work/script"
    for d in one two; do
      "$taut" prefs set SceneSaved 61 --data-dir "$work/$d"
      "$taut" --headless --data-dir "$work/$d" --seconds 1 --input "$work/script" --dump-scene "$work/$d.json" >"$work/out" 2>"$work/err" ||
        fail "the run over $d failed"
      expect_in "[levels] generated level 61: seed 61, $size, grade " "$work/err"
      expect_in "level template: Generated/Level61" "$work/err"
      expect_in '"name":"Generated/Level61"' "$work/$d.json"
      expect_in "\"name\":\"Board_x${size/x/_}\",\"tag\":\"Untagged\",\"layer\":0,\"active\":true" "$work/$d.json"
      grep -oE '"name":"Number_[0-9]+_[0-9]+"' "$work/$d.json" | sed 's/"name":"//; s/"$//' >"$work/$d.cells"
      diff "$work/61.cells" "$work/$d.cells" >/dev/null || fail "the board of level 61 in $d is not the one the tool makes"
    done
    # The wrap-around is still there for a player who chose to replay the pack.
    "$taut" prefs set afterLastLevel 1 --data-dir "$work/one"
    "$taut" --headless --data-dir "$work/one" --seconds 1 >"$work/out" 2>"$work/err" || fail "the replaying run failed"
    expect_in "level template: LevelData/Level2" "$work/err"
    expect_not_in "generated level" "$work/err"
    ;;
  board_and_day_on_the_command_line)
    # A board code plays that board first; a damaged one is refused before anything is played.
    code=$("$levels" code "$assets/LevelData/Level45.level") || fail "code failed"
    run --seconds 1 --board "$code" --dump-scene "$work/scene.json" || fail "the board run failed"
    expect_in "level template: Board/$code" "$work/err"
    expect_in '"text":"Shared board"' "$work/scene.json"
    if run --seconds 1 --board "${code%?}"; then fail "a cut code was played"; fi
    expect_in "taut: --board: the board code is damaged" "$work/err"
    expect_not_in "level template" "$work/err"
    # The day is fixed from the command line: the menu's Daily opens that day's puzzle (made on a
    # worker, so the run gives it time).
    printf '0.5 click DailyButton\n' >"$work/script"
    run --seconds 20 --today 2027-01-04 --input "$work/script" || fail "the daily run failed"
    expect_in "[levels] generated daily 2027-01-04: seed " "$work/err"
    expect_in ", 5x5, grade 2" "$work/err"
    expect_in "level template: Daily/2027-01-04" "$work/err"
    [ "$("$taut" prefs get SceneSaved --data-dir "$D" || echo absent)" = absent ] || fail "the daily moved the counter"
    if run --seconds 1 --today 2027-02-30; then fail "a day that does not exist was taken"; fi
    expect_in '--today needs a date as YYYY-MM-DD, got "2027-02-30"' "$work/err"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
