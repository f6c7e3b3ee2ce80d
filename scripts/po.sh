#!/usr/bin/env bash
# Brings every translation in po/ up to the message template po/taut.pot after a text was added,
# changed or dropped there (gettext's msgmerge), then checks each with msgfmt. A new or changed
# message comes out empty or fuzzy, and the build refuses it until a translator has filled it in.
set -euo pipefail
cd "$(dirname "$0")/../po"
command -v msgmerge >/dev/null || { echo "po.sh: needs gettext (apt-get install gettext)" >&2; exit 1; }
for lang in $(grep -v '^#' LINGUAS); do
  msgmerge --quiet --update --backup=none --no-wrap "$lang.po" taut.pot
  msgfmt --check-format -o /dev/null "$lang.po"
done
