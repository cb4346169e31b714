#!/usr/bin/env bash
# ./run.sh --web refuses, in one line and before building anything, a port that cannot be,
# a port that something else already serves and a request log's setting that is neither
# 1 nor 0.
set -euo pipefail
serve=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
expectRefusal() {  # port, status, words of the line
    local out status=0
    out=$(QUELIX_WEB_PORT=$1 timeout 10 "$serve" 2>&1) || status=$?
    [ "$status" = "$2" ] || fail "port '$1': status $status, not $2: $out"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "port '$1': not one line: $out"
    [[ $out == *"$3"* ]] || fail "port '$1': '$out' lacks '$3'"
    [[ $out != *$'\e'* ]] || fail "port '$1': the line holds an escape"
}
for port in 99999 0 65536 -1 8o8o $'\e[2J' "$(printf '9%.0s' {1..5000})"; do
    expectRefusal "$port" 2 "not a port; give a number from 1 to 65535"
done
for log in yes 2 $'\e[2J'; do
    out=$(QUELIX_WEB_LOG=$log timeout 10 "$serve" 2>&1) && fail "QUELIX_WEB_LOG '$log' was taken"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && [[ $out == *"give 1 to log each request, or 0"* ]] &&
        [[ $out != *$'\e'* ]] || fail "QUELIX_WEB_LOG '$log': $out"
done

# A port taken by a server of the test's own, on a port the system chose.
python3 -c '
import socket, sys, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen()
print(server.getsockname()[1], flush=True)
time.sleep(30)
' >"${TMPDIR:-/tmp}/serve_port.$$" &
holder=$!
trap 'kill $holder 2>/dev/null; rm -f "${TMPDIR:-/tmp}/serve_port.$$"' EXIT
for _ in $(seq 100); do [ -s "${TMPDIR:-/tmp}/serve_port.$$" ] && break; sleep 0.05; done
taken=$(cat "${TMPDIR:-/tmp}/serve_port.$$")
expectRefusal "$taken" 1 "port $taken on 127.0.0.1 is in use"
echo "web server port test passed"
