#!/usr/bin/env bash
# Builds the page and serves it on this machine only; Ctrl+C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${QUELIX_WEB_PORT:-8000}
# The port is checked before the long build: a number a port can have, and free.
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    printf 'quelix: QUELIX_WEB_PORT is %q, not a port; give a number from 1 to 65535\n' \
        "${port:0:40}" >&2
    exit 2
fi
port=$((10#$port))
if ! python3 - "$port" <<'PYTHON'; then
import socket, sys
port = int(sys.argv[1])
with socket.socket() as probe:
    probe.settimeout(1)
    if probe.connect_ex(("127.0.0.1", port)) == 0:
        sys.exit(1)  # something answers there
with socket.socket() as probe:
    try:
        probe.bind(("127.0.0.1", port))
    except OSError:
        sys.exit(1)
PYTHON
    echo "quelix: port $port on 127.0.0.1 is in use; stop what serves there, or set QUELIX_WEB_PORT to another port" >&2
    exit 1
fi
"$root/scripts/build_web.sh" "$root/build-web"
echo "Quelix in a web page: open http://127.0.0.1:$port/index.html (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build-web/site" "$port"
