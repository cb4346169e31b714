#!/bin/sh
# Prints the time of the last commit in seconds since 1970, as SOURCE_DATE_EPOCH gives it
# to the tools: the date of the manual page and of every file in the package, so that two
# builds of one commit are the same bytes. A SOURCE_DATE_EPOCH already set wins. A copy
# without history has it in scripts/commit_time where `git archive` filled it in; a plain
# copy of the files has only their time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd -P)
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
elif [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    git -C "$root" log -1 --format=%ct
elif grep -qx '[0-9][0-9]*' "$root/scripts/commit_time" 2>/dev/null; then
    cat "$root/scripts/commit_time"
else
    stat -c %Y "$root/CMakeLists.txt"
fi
