#!/usr/bin/env bash
# The terminal closed under a run (its tmux window killed, as a user closes a terminal
# window): the run ends in order, whatever it draws, with both outputs whole and status 129,
# and says nothing, having no terminal left to say it on.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"

# Each is seen drawing: the terminal's kinds on their own screen, their standard error kept
# aside; the headless run by its status line on standard error.
for kind in terminal terminal=sixel terminal=kitty headless; do
    name=${kind#terminal=}
    errors="2>'$work/$name.err'"
    [ "$kind" != headless ] || errors=
    # The wrapper outlives the hang-up to write the status: a trap of its own, as SIGHUP
    # ignored would be ignored by the run too.
    cat >"$work/$name.sh" <<END
trap true HUP
env -u DISPLAY -u WAYLAND_DISPLAY '$binary' --$kind --seed 3 --frames 100000000 \
    --snapshot '$work/$name.png' --record '$work/$name.gif' $errors
echo \$? >'$work/$name.status'
END
    startTerminal "bash '$work/$name.sh'"
    wait_for "[ \"\$(term display -p -t t '#{alternate_on}')\" = 1 ] || term capture-pane -p -t t | grep -q '^quelix: frame'" ||
        fail "$name: the run did not start drawing"
    term kill-window -t t
    wait_for "[ -s '$work/$name.status' ]" || fail "$name: the run did not end when its terminal closed"
    [ "$(cat "$work/$name.status")" = 129 ] ||
        fail "$name: ended with status $(cat "$work/$name.status"): $(cat "$work/$name.err" 2>/dev/null)"
    [ ! -s "$work/$name.err" ] || fail "$name: said $(cat "$work/$name.err")"
    [ "$(identify -format %wx%h "$work/$name.png" 2>&1)" = 640x480 ] || fail "$name: no whole snapshot"
    gifsicle --info "$work/$name.gif" >"$work/$name.info" 2>&1 || fail "$name: the recording is not a whole GIF"
    grep -Eq '^\* .* [1-9][0-9]* images?$' "$work/$name.info" ||
        fail "$name: the recording has no pictures: $(head -1 "$work/$name.info")"
done
echo "terminal hang-up test passed"
