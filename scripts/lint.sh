#!/usr/bin/env bash
# clang-tidy over every native source of src/ with the project's .clang-tidy; any finding
# fails. Usage: scripts/lint.sh BUILD_FOLDER (a configured build with compile_commands.json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: lint.sh BUILD_FOLDER}
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) || {
    echo "lint: run-clang-tidy is missing; install clang-tidy"; exit 1; }
# The compiler's own warnings are the build's to report (-Werror in the test build).
findings=$("$tidy" -p "$build" -quiet -extra-arg=-w -j "$(nproc)" "$root/src/" 2>&1 |
           sed 's/\x1b\[[0-9;]*m//g' | grep -E '^/.*: (warning|error):' | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "lint: $(echo "$findings" | wc -l) clang-tidy findings in src/"
    exit 1
fi
echo "lint: clang-tidy finds nothing in src/"
