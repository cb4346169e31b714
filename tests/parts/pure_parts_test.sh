#!/usr/bin/env bash
# The parts stay pure: every header they include is the project's own parts or devices, the
# generated version, or a standard C++ header (no .h: no OS, SDL, X11, giflib, libpng or
# libtermkey header can pass).
set -u
parts=${1:?usage: pure_parts_test.sh SRC_PARTS_FOLDER}
found=$(grep -rnE '^\s*#\s*include' "$parts" |
        grep -vE '#\s*include\s+("(parts|devices)/[a-z0-9_/]+\.h"|"version\.h"|<[a-z_]+>)\s*$')
if [ -n "$found" ]; then
    echo "the parts include headers from outside the project's pure layers:"
    echo "$found"
    exit 1
fi
echo "every include of $(grep -rlE '#\s*include' "$parts" | wc -l) files in the parts is pure"
