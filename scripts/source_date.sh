#!/bin/sh
# Prints the time of the last commit in seconds since 1970, as SOURCE_DATE_EPOCH gives it
# to the tools: the date of the manual page and of every file in the package, so that two
# builds of one commit are the same bytes. A SOURCE_DATE_EPOCH already set wins. A copy
# made by `git archive` has no history, but its files carry the commit's time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd -P)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    git -C "$root" log -1 --format=%ct
else
    stat -c %Y "$root/CMakeLists.txt"
fi
