#!/usr/bin/env bash
# Builds Quelix and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
QUELIX_TESTS=1 source "$root/scripts/setup.sh"
(cd "$root/tests/web" && npm ci --silent --no-audit --no-fund)
cd "$root/build"
ctest --output-on-failure --parallel "$(nproc)"
