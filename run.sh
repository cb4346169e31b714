#!/usr/bin/env bash
# Builds Quelix if needed and runs it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
source "$root/scripts/setup.sh"
exec "$root/build/quelix" "$@"
