#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, then configures and
# builds Release into build/. Sourced by run.sh and test.sh.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgif-dev libpng-dev libsdl2-dev
          libx11-dev libgtest-dev libgmock-dev libbenchmark-dev xfonts-terminus pcf2bdf)
if [ "${QUELIX_TEST_TOOLS:-0}" = 1 ]; then
    packages+=(xvfb xdotool imagemagick tmux sox gifsicle python3-pil)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >&2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >&2
fi
cmake --build "$root/build" --parallel >&2
