#!/usr/bin/env bash
# Runs the program headless at full speed with /L32 /M /V /N for MINUTES (default 1),
# checking the figure, the pixels and resident memory as it goes (tests/soak/soak.cpp).
set -euo pipefail
minutes=${1:-1}
root=$(cd "$(dirname "$0")" && pwd)
QUELIX_TESTS=1 source "$root/scripts/setup.sh"
QUELIX_AUDIOFILE=/dev/null "$build/tests/quelix_soak" "$minutes" </dev/null
