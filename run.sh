#!/usr/bin/env bash
# Builds Quelix if needed and runs it with the given arguments; `./run.sh --package`
# builds the Debian package instead, and `./run.sh --web` builds and serves the page.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
[ "${1:-}" = --web ] && exec "$root/scripts/serve_web.sh"
if [ "${1:-}" = --package ]; then
    source "$root/scripts/setup.sh"
    cd "$root/build"
    # Dated as the last commit, so that every build of it is the same package.
    SOURCE_DATE_EPOCH=$("$root/scripts/source_date.sh")
    export SOURCE_DATE_EPOCH
    if ! cpack -G DEB >cpack.log 2>&1; then
        cat cpack.log >&2
        exit 1
    fi
    deb=$(basename "$(ls quelix_*.deb)")
    echo "Built build/$deb; install it with: sudo apt install ./build/$deb"
    exit 0
fi
source "$root/scripts/setup.sh"
exec "$root/build/quelix" "$@"
