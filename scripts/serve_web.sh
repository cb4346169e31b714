#!/usr/bin/env bash
# Builds the page and serves it on this machine only; Ctrl+C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${QUELIX_WEB_PORT:-8000}
"$root/scripts/build_web.sh" "$root/build-web"
echo "Quelix in a web page: open http://127.0.0.1:$port/index.html (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build-web/site" "$port"
