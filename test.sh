#!/usr/bin/env bash
# Builds Quelix and runs every test. With --sanitize, the same suite in build-sanitize/ with
# AddressSanitizer and UndefinedBehaviorSanitizer, any finding a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --sanitize ]; then
    export QUELIX_BUILD="$root/build-sanitize" QUELIX_CMAKE_ARGS=-DQUELIX_SANITIZE=ON
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
QUELIX_TESTS=1 source "$root/scripts/setup.sh"
(cd "$root/tests/web" && npm ci --silent --no-audit --no-fund)
cd "$build"
ctest --output-on-failure --parallel "$(nproc)"
