#!/usr/bin/env bash
# Installs what the Windows build needs from Debian's packages and cross-builds it with
# mingw-w64 into BUILD_FOLDER (default build-windows/): quelix.exe and quelix.scr, the
# installer and a zip of the two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
source "$root/scripts/install_packages.sh"
installPackages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis zip cmake ninja-build g++ \
    xfonts-terminus pcf2bdf
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >"$build.configure.log" 2>&1 ||
        { cat "$build.configure.log" >&2; exit 1; }
    rm -f "$build.configure.log"
fi
cmake --build "$build" --parallel >&2
