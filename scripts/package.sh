#!/usr/bin/env bash
# Builds the Debian package build/taut_VERSION_ARCH.deb (CPack, from a release build installed to
# /usr, the binaries in /usr/games as Debian has games; its dependencies computed by
# dpkg-shlibdeps from the binaries).
# With --test it then checks the package as a user would meet it: lintian finds no error; it
# installs (as root with apt-get, on this machine; otherwise unpacked into a scratch root with
# dpkg -x); the installed taut says its version, plays 30 frames headless, and taut-levels checks
# the installed levels; the desktop entry and metainfo validate; and removing it leaves none of its
# files behind. Last, a copy of the sources is built and installed into a prefix and deleted, and
# the installed game still runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
test=0
for arg in "$@"; do
  case "$arg" in
    --test) test=1 ;;
    *) echo "usage: scripts/package.sh [--test]" >&2; exit 2 ;;
  esac
done
if [ "$test" = 1 ]; then "$here/scripts/deps.sh" --test; else "$here/scripts/deps.sh" dpkg-dev; fi

build="$here/build/package"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF -DTAUT_DEBIAN_DOCS=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/taut_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(taut VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
deb="$here/build/taut_${version}_$(dpkg --print-architecture).deb"
mv "$build"/taut_*.deb "$deb"
echo "The package is $deb" >&2
[ "$test" = 1 ] || exit 0

fail() { echo "package test: FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "== lintian" >&2
# Warnings are printed; an error fails the test.
lintian --fail-on error "$deb" >&2 || fail "lintian reports errors"
dpkg-deb -I "$deb" | sed -n 's/^ Depends:/package depends on:/p' >&2

# The files the package owns (not the folders it shares with others).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' >"$work/files"
[ -s "$work/files" ] || fail "the package holds no files"
if [ "$(id -u)" -eq 0 ]; then
  echo "== apt-get install $deb" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "it does not install"; }
  root=""
else
  echo "== dpkg -x $deb (not root: a scratch root)" >&2
  dpkg -x "$deb" "$work/root"
  root="$work/root"
fi
while read -r f; do [ -e "$root$f" ] || fail "$f is not installed"; done <"$work/files"

taut="$root/usr/games/taut" levels="$root/usr/games/taut-levels" share="$root/usr/share"
[ "$("$taut" --version)" = "taut $version" ] || fail "installed taut --version: $("$taut" --version)"
[ "$("$levels" --version)" = "taut-levels $version" ] || fail "installed taut-levels --version"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$taut" --headless --frames 30 --data-dir "$work/data" \
  >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; fail "the installed game does not run"; }
grep -q "60 levels and 12 boss levels" "$work/run.log" || { cat "$work/run.log" >&2; fail "the installed game did not find its levels"; }
"$levels" check "$share/taut/LevelData" >"$work/check.log" || { tail "$work/check.log" >&2; fail "the installed levels do not check"; }
tail -n 1 "$work/check.log" >&2
desktop-file-validate "$share/applications/"*.desktop || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/"*.metainfo.xml >&2 || fail "the metainfo does not validate"

if [ -z "$root" ]; then
  echo "== apt-get purge taut" >&2
  apt-get purge -y -o DPkg::Lock::Timeout=300 taut >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "it does not remove"; }
  if dpkg-query -W -f='${Status}' taut 2>/dev/null | grep -q "installed"; then fail "dpkg still lists taut"; fi
  while read -r f; do [ ! -e "$f" ] || fail "$f is left after removal"; done <"$work/files"
  [ ! -e /usr/share/taut ] || fail "/usr/share/taut is left after removal"
fi

echo "== cmake --install from a copy of the sources, then the copy deleted" >&2
src="$work/src"
mkdir "$src"
# The whole source tree but what builds and tools leave in it, so a folder the build comes to need
# is never missing from the copy.
tar -C "$here" --exclude=./build --exclude=./.git --exclude=./tests/web/node_modules -cf - . | tar -C "$src" -xf -
{ cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=OFF &&
  cmake --build "$src/build" -j "$(nproc)" &&
  cmake --install "$src/build" --prefix "$work/prefix"; } >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/build.log" >&2; fail "the copy does not build and install"; }
rm -rf "$src"
(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$work/prefix/bin/taut" --headless --frames 30 \
  --data-dir "$work/data2" >"$work/run2.log" 2>&1) || { cat "$work/run2.log" >&2; fail "the moved install does not run"; }
grep -q "60 levels and 12 boss levels" "$work/run2.log" || { cat "$work/run2.log" >&2; fail "the moved install lost its levels"; }
echo "package test: passed" >&2
