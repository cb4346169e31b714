#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, then configures and builds Release
# into build/. Sourced by run.sh (the program alone) and test.sh (QUELIX_TESTS=1: the
# tests, benchmarks and the tools they drive as well).
set -euo pipefail

tests=${QUELIX_TESTS:-0}
packages=(cmake ninja-build g++ pkg-config libpng-dev libsdl2-dev libx11-dev libtermkey-dev
          libncurses-dev ncurses-base xfonts-terminus pcf2bdf)
if [ "$tests" = 1 ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick tmux sox)
    # The page in a real browser (tests/web).
    packages+=(emscripten chromium-headless-shell python3)
    command -v npm >/dev/null || packages+=(npm)
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/install_packages.sh"
installPackages "${packages[@]}"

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
