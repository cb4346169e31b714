#!/usr/bin/env bash
# ./run.sh --web's server: one line on standard output once the address answers, and the
# page served from it; nothing on standard error but the one line of a build (none when
# the page is built already), and no request logged unless QUELIX_WEB_LOG=1 asks for it.
# Usage: serve_test.sh SERVE_SCRIPT BUILD_FOLDER
set -euo pipefail
serve=$1
build=$2
work=$(mktemp -d)
server=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints the status of a GET of the URL, then what came with it.
fetch() {
    python3 - "$1" <<'PYTHON'
import sys, urllib.error, urllib.request
try:
    with urllib.request.urlopen(sys.argv[1], timeout=30) as response:
        print(response.status)
        print(response.read().decode(errors="replace"))
except urllib.error.HTTPError as error:
    print(error.code)
PYTHON
}
# Serves with the given QUELIX_WEB_LOG, asks for the page and a missing file, and stops.
serveAndAsk() {
    local port
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    QUELIX_WEB_PORT=$port QUELIX_WEB_LOG=$1 "$serve" "$build" >"$work/out" 2>"$work/err" &
    server=$!
    for _ in $(seq 1200); do  # the page may be built first
        [ -s "$work/out" ] && break
        kill -0 "$server" 2>/dev/null || fail "the server ended: $(cat "$work/err")"
        sleep 0.25
    done
    [ "$(cat "$work/out")" = "Quelix in a web page: open http://127.0.0.1:$port/index.html (Ctrl+C stops the server)" ] ||
        fail "the server said: $(cat "$work/out")"
    fetch "http://127.0.0.1:$port/index.html" >"$work/page"
    [ "$(head -n 1 "$work/page")" = 200 ] && grep -q '<html' "$work/page" ||
        fail "index.html was not served: $(head -c 200 "$work/page")"
    [ "$(fetch "http://127.0.0.1:$port/missing.html")" = 404 ] || fail "a missing file was not 404"
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=
    [ "$(wc -l <"$work/out")" = 1 ] || fail "more than one line on standard output: $(cat "$work/out")"
    sed -i '/^Building the page in .* \.\.\.$/d' "$work/err"
}

serveAndAsk 0
[ ! -s "$work/err" ] || fail "standard error without QUELIX_WEB_LOG: $(cat "$work/err")"
serveAndAsk 1
grep -q '"GET /index.html HTTP/1.[01]" 200' "$work/err" || fail "no request logged: $(cat "$work/err")"
grep -q '"GET /missing.html HTTP/1.[01]" 404' "$work/err" || fail "no missing file logged: $(cat "$work/err")"
echo "web server test passed"
