#!/usr/bin/env bash
# The information screen in a real terminal: its colours, the wait for a key with the
# cursor hidden, and a clean end that leaves the terminal's settings as they were.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"

startTerminal "stty -g >'$work/before'; '$binary' '/?'; echo \$? >'$work/status'; stty -g >'$work/after'; sleep 5"

for _ in $(seq 200); do
    term capture-pane -p -t t | grep -q SPACEBAR && break
    sleep 0.05
done
screen=$(term capture-pane -p -e -N -t t)
grep -q $'\e\\[94m.*╔' <<<"$screen" || fail "the box is not light blue"
grep -q $'\e\\[91m *Quelix 1.1' <<<"$screen" || fail "the title is not light red"
grep -q $'\e\\[32m *Remnants of lines that would not go.' <<<"$screen" || fail "the credit line is not green"
grep -q $'\e\\[37m─' <<<"$screen" || fail "the rule is not light grey"
[ "$(term display -p -t t '#{pane_dead} #{cursor_flag} #{cursor_y} #{cursor_x}')" = "0 0 24 0" ] ||
    fail "not waiting with the cursor hidden on row 25, column 1"

term send-keys -t t x
for _ in $(seq 200); do
    [ -s "$work/after" ] && break
    sleep 0.05
done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "a key did not end the program with status 0"
cmp -s "$work/before" "$work/after" || fail "the terminal settings were not restored"
[ "$(term display -p -t t '#{cursor_flag}')" = 1 ] || fail "the cursor was not shown again"
echo "terminal test passed"
