#!/usr/bin/env bash
# Builds the page into BUILD_FOLDER (default build-web/) and serves it on this machine only,
# on QUELIX_WEB_PORT (default 8000), saying where in one line; Ctrl+C stops the server.
# QUELIX_WEB_LOG=1 logs each request on standard error.
# Usage: serve_web.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
port=${QUELIX_WEB_PORT:-8000}
# The settings are checked before the long build: a port that can be and is free, and the log.
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    printf 'quelix: QUELIX_WEB_PORT is %q, not a port; give a number from 1 to 65535\n' \
        "${port:0:40}" >&2
    exit 2
fi
port=$((10#$port))
if [ "${QUELIX_WEB_LOG:-0}" != 0 ] && [ "${QUELIX_WEB_LOG:-0}" != 1 ]; then
    printf 'quelix: QUELIX_WEB_LOG is %q; give 1 to log each request, or 0 not to\n' \
        "${QUELIX_WEB_LOG:0:40}" >&2
    exit 2
fi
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
"$root/scripts/build_web.sh" "$build"
exec python3 - "$port" "$build/site" "${QUELIX_WEB_LOG:-0}" <<'PYTHON'
import functools, http.server, sys
port, folder, logged = int(sys.argv[1]), sys.argv[2], sys.argv[3] == "1"

class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        if logged:
            super().log_message(format, *args)

handler = functools.partial(Handler, directory=folder)
with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
    # Said once the port is bound, so that the address answers as soon as it is read.
    print(f"Quelix in a web page: open http://127.0.0.1:{port}/index.html"
          " (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
PYTHON
