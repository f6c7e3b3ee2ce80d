#!/usr/bin/env bash
# The message catalogues as the build reads them: catalogue_test.sh CMAKE SOURCE_DIR [MSGFMT]
# A whole set makes the table; a translation that lacks a message, marks one fuzzy, or holds one
# the template does not stops the build with a line that says which. msgfmt, where there is one,
# checks that every translation keeps its message's placeholders.
set -euo pipefail
cmake=$1 src=$2 msgfmt=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
make_table() { "$cmake" -DPO_DIR="$work/po" -DOUT="$work/Catalogue.cpp" -DTEXT="$work/text.txt" -P "$src/cmake/Catalogue.cmake" >"$work/out" 2>&1; }
fresh() { rm -rf "$work/po"; cp -r "$src/po" "$work/po"; }
refused() {
  if make_table; then fail "$1: the table was made"; fi
  grep -qF -- "$2" "$work/out" || { cat "$work/out" >&2; fail "$1: expected \"$2\""; }
}

fresh
make_table || { cat "$work/out" >&2; fail "the shipped catalogues were refused"; }
grep -qF '"Spielen"' "$work/Catalogue.cpp" || fail "the German table lacks Spielen"
grep -qF 'Jogar' "$work/text.txt" || fail "the font subset text lacks the Portuguese words"

fresh
awk 'BEGIN{skip=0} /^msgid "Try again"$/{skip=1} skip&&/^$/{skip=0; next} !skip' "$src/po/de.po" >"$work/po/de.po"
refused "a missing message" 'no translation of "Try again"'

fresh
sed -i '0,/^msgid "Play"$/s//#, fuzzy\nmsgid "Play"/' "$work/po/fr.po"
refused "a fuzzy message" 'the translation of "Play" is empty or fuzzy'

fresh
printf '\nmsgid "Gone from the game"\nmsgstr "Nicht mehr im Spiel"\n' >>"$work/po/de.po"
refused "a message the template lacks" '"Gone from the game" is not in taut.pot'

fresh
sed -i 's/^es de fr pt_BR$/es de fr pt_BR it/' "$work/po/LINGUAS"
refused "a language without its file" 'names it, but there is no'

if [ -n "$msgfmt" ]; then
  for po in "$src"/po/*.po; do
    "$msgfmt" --check-format -o /dev/null "$po" || fail "msgfmt refuses $po"
  done
  fresh
  sed -i 's/^msgstr "Nivel %d"$/msgstr "Nivel %s"/' "$work/po/es.po"
  if "$msgfmt" --check-format -o /dev/null "$work/po/es.po" 2>/dev/null; then fail "msgfmt let a changed placeholder through"; fi
fi
echo "catalogues: ok"
