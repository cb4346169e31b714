#!/usr/bin/env bash
# A run in the background of an interactive shell, with `stty tostop` and without: it
# writes nothing to the terminal (no status line over the shell's prompt, no information
# screen at its end), is never stopped for writing, and ends by itself with its snapshot.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"

for setting in tostop -tostop; do
    rm -f "$work/status" "$work/run.png" "$work/pid"
    printf '%s\n' "'$binary' --headless --seed 2 --frames 3000000 --snapshot '$work/run.png'" \
        "echo \$? >'$work/status'" >"$work/run.sh"
    startTerminal "bash --norc --noprofile -i"
    term send-keys -t t "PS1='$ '; stty $setting; clear" Enter
    for _ in $(seq 200); do
        [ "$(term capture-pane -p -t t)" = '$' ] && break
        sleep 0.05
    done
    [ "$(term capture-pane -p -t t)" = '$' ] || fail "no prompt alone: $(term capture-pane -p -t t)"
    term send-keys -t t "bash $work/run.sh &" Enter
    for _ in $(seq 200); do
        pgrep -f -- "--snapshot $work/run.png" >"$work/pid" && break
        sleep 0.05
    done
    [ -s "$work/pid" ] || fail "$setting: no run in the background"
    # Its length depends on the machine (a sanitized build draws several times slower).
    for _ in $(seq 3600); do
        [ -s "$work/status" ] && break
        [ "$(ps -o stat= -p "$(cat "$work/pid")" | cut -c1)" != T ] || fail "$setting: the run was stopped"
        sleep 0.05
    done
    [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "$setting: the run did not end by itself with status 0"
    [ -s "$work/run.png" ] || fail "$setting: no snapshot"
    # Only the shell's lines: its command, the job's number and the prompt.
    term capture-pane -p -t t | grep -v '^$' >"$work/screen"
    [ "$(grep -vc -e "^\$ bash $work/run.sh &\$" -e '^\[1\] [0-9]*$' -e '^\$$' "$work/screen")" = 0 ] ||
        fail "$setting: the run wrote to the terminal: $(cat "$work/screen")"
done
echo "terminal background test passed"
