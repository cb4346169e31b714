#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, then configures and builds Release
# into build/. Sourced by run.sh (the program alone) and test.sh (QUELIX_TESTS=1: the
# tests, benchmarks and the tools they drive as well).
set -euo pipefail

tests=${QUELIX_TESTS:-0}
packages=(cmake ninja-build g++ pkg-config libpng-dev libsdl2-dev libx11-dev libtermkey-dev
          libncurses-dev ncurses-base xfonts-terminus pcf2bdf)
if [ "$tests" = 1 ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick tmux sox
               libxml2-utils)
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
build="$root/build"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
configured_tests=$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -z "$configured_tests" ]; then
    testing=OFF
    [ "$tests" = 1 ] && testing=ON
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING="$testing" >&2
elif [ "$tests" = 1 ] && [ "$configured_tests" != ON ]; then
    cmake -S "$root" -B "$build" -DBUILD_TESTING=ON >&2
fi
if [ "$tests" = 1 ]; then
    cmake --build "$build" --parallel >&2
else
    cmake --build "$build" --parallel --target quelix >&2
fi
