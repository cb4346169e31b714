#!/usr/bin/env bash
# Installs what the page needs from Debian's packages and builds it with Emscripten into
# BUILD_FOLDER/site (default build-web/): index.html, quelix.js and quelix.wasm. One line
# says so when there is work; the build's output is kept in BUILD_FOLDER/build.log and
# shown only when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
source "$root/scripts/install_packages.sh"
source "$root/scripts/quietly.sh"
installPackages emscripten cmake ninja-build g++ xfonts-terminus pcf2bdf
# Debian's emcc finds its JavaScript modules there, whichever node runs it.
export NODE_PATH=/usr/share/nodejs
buildQuietly "Building the page in ${build#"$root"/}/ ..." "$build" \
    emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
