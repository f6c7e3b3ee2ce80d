#!/usr/bin/env bash
# Fuzzes one reader of outside input with libFuzzer (clang, AddressSanitizer, UBSan):
#   scripts/fuzz.sh TARGET SECONDS     a long run; TARGET is level, boardcode, prefs, script or
#                                      cmdline
#   scripts/fuzz.sh --check            every target over its seed corpus, then a short fixed-seed
#                                      run each (what the test command runs)
# Seeds are the shipped level files, the replay scripts and the small files under fuzz/corpus
# (the board codes there are those of shipped levels);
# what a run finds is kept in build/fuzz/corpus/TARGET, crashes in build/fuzz/crashes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/fuzz"
targets=(level boardcode prefs script cmdline)

CXX=clang++ cmake -S "$here" -B "$build" -DTAUT_FUZZ=ON -DTAUT_TESTS=OFF -DTAUT_WINDOW=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${TAUT_JOBS:-4}" --target "${targets[@]/#/fuzz_}" >/dev/null

seeds() {
  case "$1" in
    level) find "$here/assets/LevelData" -name '*.level' ;;
    script) find "$here/tests/cli/replays" -name '*.txt' ;;
    boardcode | prefs | cmdline) find "$here/fuzz/corpus/$1" -type f ;;
  esac
}

# The seeds in a folder of their own, so a run adds to a copy and never to the sources.
corpus() {
  local dir="$build/corpus/$1"
  [ "${2:-}" = fresh ] && rm -rf "$dir"
  mkdir -p "$dir"
  seeds "$1" | while read -r f; do cp "$f" "$dir/seed-$(basename "$(dirname "$f")")-$(basename "$f")"; done
  echo "$dir"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/crashes"
if [ "${1:-}" = "--check" ]; then
  for t in "${targets[@]}"; do
    dir=$(corpus "$t" fresh)
    "$build/fuzz/fuzz_$t" -runs=0 "$dir" 2>"$build/fuzz_$t.log" || { tail -30 "$build/fuzz_$t.log"; exit 1; }
    "$build/fuzz/fuzz_$t" -seed=1 -runs="${TAUT_FUZZ_RUNS:-100000}" -max_len=4096 \
      -artifact_prefix="$build/crashes/$t-" "$dir" 2>>"$build/fuzz_$t.log" || { tail -30 "$build/fuzz_$t.log"; exit 1; }
    echo "fuzz $t: $(ls "$dir" | wc -l) inputs in the corpus, $(grep -oE 'Done [0-9]+ runs' "$build/fuzz_$t.log" | tail -1), no crash"
  done
  exit 0
fi

t="${1:?usage: scripts/fuzz.sh TARGET SECONDS | --check}"
secs="${2:?usage: scripts/fuzz.sh TARGET SECONDS}"
dir=$(corpus "$t")
"$build/fuzz/fuzz_$t" -max_total_time="$secs" -print_final_stats=1 -max_len=4096 \
  -artifact_prefix="$build/crashes/$t-" "$dir"
