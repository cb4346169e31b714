#!/usr/bin/env bash
# The saver's settings file is well-formed, every control gives an option (which the
# settings dialog asks of a hack), and the program as the saver's hack takes every argument
# that one of them can give: each number at both ends of its range, each choice and switch,
# drawing until SIGTERM ends it with status 0 and nothing said.
set -euo pipefail
binary=$1
settings=$2
source "$(dirname "$0")/support.sh"
err=$work/err
xmllint --noout "$settings" || fail "$settings is not well-formed"
value() {
    xmllint --xpath "string($1)" "$settings"
}
[ "$(value '/screensaver/command/@arg')" = --root ] || fail "the command does not draw into the saver's window"

arguments=()
for i in $(seq "$(value 'count(//number)')"); do
    for end in low high default; do
        arg=$(value "(//number)[$i]/@arg")
        arguments+=("${arg//%/$(value "(//number)[$i]/@$end")}")
    done
done
for i in $(seq "$(value 'count(//@arg-set)')"); do
    arguments+=("$(value "(//@arg-set)[$i]")")
done
[ ${#arguments[@]} -gt 0 ] || fail "no control found in $settings"
for argument in "${arguments[@]}"; do
    [[ $argument == --* ]] || fail "$argument is not an option"
done
startXvfb 800x600x24
export QUELIX_AUDIOFILE=/dev/null
for argument in "${arguments[@]}"; do
    # shellcheck disable=SC2086  # an argument such as "--cycle 60" is two words
    "$binary" --root $argument </dev/null >/dev/null 2>"$err" &
    app=$!
    sleep 0.3
    kill -TERM "$app" 2>/dev/null || true
    status=0
    wait "$app" || status=$?
    [ "$status" = 0 ] && [ ! -s "$err" ] || fail "$argument: status $status, $(cat "$err")"
done
echo "settings test passed: ${#arguments[@]} arguments"
