#!/usr/bin/env bash
# Builds Quelix if needed and runs it with the given arguments; --web alone serves the page.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
[ "${1:-}" = --web ] && exec "$root/scripts/serve_web.sh"
source "$root/scripts/setup.sh"
exec "$root/build/quelix" "$@"
