#!/usr/bin/env bash
# Builds Quelix if needed and runs it with the given arguments; `./run.sh --package`
# builds the Debian package instead, `./run.sh --web` builds and serves the page, and
# `./run.sh --windows` cross-builds the Windows program, saver and installer.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
[ "${1:-}" = --web ] && exec "$root/scripts/serve_web.sh"
if [ "${1:-}" = --windows ]; then
    "$root/scripts/build_windows.sh"
    cd "$root/build-windows"
    echo "Built in build-windows/: quelix.exe, quelix.scr, $(echo quelix-*-setup.exe)" \
        "(the installer) and $(echo quelix-*-windows.zip)"
    exit 0
fi
if [ "${1:-}" = --package ]; then
    source "$root/scripts/setup.sh"
    cd "$build"
    # Dated as the last commit, so that every build of it is the same package.
    SOURCE_DATE_EPOCH=$("$root/scripts/source_date.sh")
    export SOURCE_DATE_EPOCH
    quietly "$build/cpack.log" cpack -G DEB
    deb=$(ls "$build"/quelix_*.deb)
    deb=${deb#"$root"/}
    [[ $deb == /* ]] || deb=./$deb
    echo "Built ${deb#./}; install it with: sudo apt install $deb"
    exit 0
fi
source "$root/scripts/setup.sh"
exec "$build/quelix" "$@"
