#!/usr/bin/env bash
# Makes sure the Debian packages Taut needs are installed: those for building and playing it, with
# --test those for testing, fuzzing, benchmarking and packaging it too, and any named as arguments
# (the browser build names its own). As root it installs what is missing with apt-get; otherwise
# it prints the exact apt-get line and stops.
set -euo pipefail

# Building and playing: the compiler, SDL2 and GL ES, the fonts, and the icon drawn from its SVG.
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libstb-dev fonts-dejavu-core librsvg2-bin
)
if [ "${1:-}" = --test ]; then
  shift
  # The tests, fuzzers and benchmarks; the Debian package and the checks of what it installs.
  packages+=(
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    dpkg-dev fakeroot lintian desktop-file-utils appstream
  )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "Taut needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
