#!/usr/bin/env bash
# Installs what the Windows build needs from Debian's packages and cross-builds it with
# mingw-w64 into BUILD_FOLDER (default build-windows/): quelix.exe and quelix.scr, the
# installer and a zip of the two. One line says so when there is work; the build's output
# is kept in BUILD_FOLDER/build.log and shown only when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
source "$root/scripts/install_packages.sh"
source "$root/scripts/quietly.sh"
installPackages g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis zip cmake ninja-build g++ \
    xfonts-terminus pcf2bdf
buildQuietly "Building the Windows version in ${build#"$root"/}/ ..." "$build" \
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
