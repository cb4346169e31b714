#!/usr/bin/env bash
# The saver's settings file is well-formed, and the program takes every argument that one
# of its controls can give: each number at both ends of its range, each choice and switch.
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
    status=0
    # shellcheck disable=SC2086  # an argument such as "--cycle 60" is two words
    "$binary" --headless --frames 2 $argument </dev/null >/dev/null 2>"$err" || status=$?
    [ "$status" = 0 ] && [ ! -s "$err" ] || fail "$argument: status $status, $(cat "$err")"
done
echo "settings test passed: ${#arguments[@]} arguments"
