#!/usr/bin/env bash
# The desktop entries, the program's and the saver's, are valid desktop files:
# desktop-file-validate says nothing about them.
set -euo pipefail
report=$(desktop-file-validate --no-hints "$@" 2>&1) || true
[ -z "$report" ] || { echo "FAIL: $report" >&2; exit 1; }
echo "desktop entries test passed: $*"
