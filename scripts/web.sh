#!/usr/bin/env bash
# Builds the browser version of Taut (emscripten, WebGL2) into build/web/. With --serve it then
# serves that folder on 127.0.0.1 and prints the address; --port N picks the port (default 8080).
# With --test it runs the unit tests compiled for node and then the browser test (scripts/test.sh).
# Installs what it needs like scripts/deps.sh: Debian packages (as root; else it prints the
# apt-get line), and the browser test's npm packages under tests/web from their lock file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
serve=0
test=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

extra=(emscripten node-acorn fonttools chromium)
command -v npm >/dev/null 2>&1 || extra+=(npm)
# The page's build folder holds the unit tests compiled for node too, built from GoogleTest's sources.
"$here/scripts/deps.sh" --test "${extra[@]}"
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

lock="$here/tests/web/package-lock.json"
if [ ! -f "$here/tests/web/node_modules/.package-lock.json" ] || [ "$lock" -nt "$here/tests/web/node_modules/.package-lock.json" ]; then
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

build="$here/build/web-build"
out="$here/build/web"
# The same build folder holds the unit tests that run under node (scripts/test.sh builds them).
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAUT_TESTS=ON -DTAUT_WEB_OUTPUT_DIR="$out" >/dev/null
cmake --build "$build" --target taut-page -j "$(nproc)"
echo "The page is in $out" >&2

if [ "$test" = 1 ]; then
  cmake --build "$build" -j "$(nproc)"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  node "$here/tests/web/browser_test.js" "$out" "$here/build/web-test"
fi
if [ "$serve" = 1 ]; then
  exec node "$here/tests/web/serve.js" "$out" "$port"
fi
