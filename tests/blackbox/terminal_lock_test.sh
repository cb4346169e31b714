#!/usr/bin/env bash
# A terminal saver's run (--lock) in a terminal (tmux): the figure until the first key,
# which ends the program at once with status 0, without the information screen, and leaves
# the screen, the cursor and the terminal's settings as they were; also as tmux's own
# lock-command.
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/support.sh"
newTerminalServer
printf 'set -g remain-on-exit on\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY"
lit() { python3 "$here/terminal_cells.py" --lit "$1"; }
# The screen of a pane as it shows it: its cells with their colours, where its cursor is,
# and whether the alternate screen is up.
screen() {  # pane file
    term capture-pane -p -e -N -t "$1" >"$2"
    term display -p -t "$1" '#{cursor_x},#{cursor_y} #{cursor_flag} #{alternate_on}' >>"$2"
}

# A shell's screen with lines on it and a prompt; the lock run starts once it is seen.
# Space, which freezes any other run, ends this one as any key does.
for key in x Space; do
    rm -f "$work/go"
    cat >"$work/$key.sh" <<EOF
seq 1 12; printf 'ready> '
until [ -e '$work/go' ]; do sleep 0.05; done
stty -g >'$work/$key.before'
$nodisplay '$binary' --lock --seed 3 /L6 /M 2>'$work/$key.err'
echo \$? >'$work/$key.status'; stty -g >'$work/$key.after'; sleep 30
EOF
    term -f "$work/tmux.conf" new-session -d -s "$key" -x 80 -y 25 "sh '$work/$key.sh'"
    wait_for "term capture-pane -p -t $key | grep -q 'ready>'" || fail "$key: the shell did not start"
    screen "$key" "$work/$key.screen.before"
    touch "$work/go"
    # The shell's lines are gone from the alternate screen: what shows there is the figure.
    wait_for "[ \"\$(term display -p -t $key '#{alternate_on} #{cursor_flag}')\" = '1 0' ] && term capture-pane -p -e -t $key >'$work/$key.figure' && [ \$(lit '$work/$key.figure') -gt 20 ]" ||
        fail "$key: no figure on the alternate screen, the cursor hidden, while locked"
    # Once the run reads keys one by one; else the terminal would echo the key.
    wait_for "stty -a -F \$(term display -p -t $key '#{pane_tty}') | grep -q -- -icanon" ||
        fail "$key: the lock run did not take the keyboard"
    term send-keys -t "$key" "$key"
    wait_for "[ -s '$work/$key.after' ]" || fail "$key: the first key did not end the lock run"
    screen "$key" "$work/$key.screen.after"
    [ "$(cat "$work/$key.status")" = 0 ] || fail "$key: the lock run ended with status $(cat "$work/$key.status")"
    cmp -s "$work/$key.screen.before" "$work/$key.screen.after" ||
        fail "$key: the screen is not as before: $(diff "$work/$key.screen.before" "$work/$key.screen.after" | head -8)"
    cmp -s "$work/$key.before" "$work/$key.after" || fail "$key: terminal settings not restored"
    [ ! -s "$work/$key.err" ] || fail "$key: the lock run said $(cat "$work/$key.err")"
    echo "$key ended the lock run with status 0, the screen as before"
done

# tmux's lock-command: a tmux client in a pane of the test's own tmux, whose session is
# locked; the lock run takes the client's terminal (the keys read before the figure is
# drawn), and a key gives the session back.
inner=$work/inner.sock
printf '%s\n' "set -g lock-command \"$nodisplay '$binary' --lock --seed 3\"" \
    'set -g status off' >"$work/inner.conf"
term -f "$work/tmux.conf" new-session -d -s outer -x 80 -y 25 \
    "env -u TMUX tmux -S '$inner' -f '$work/inner.conf' new-session -s i 'seq 1 5; sleep 1000'"
wait_for "term capture-pane -p -t outer | grep -q '^5'" || fail "the inner tmux did not start"
screen outer "$work/outer.before"
tmux -S "$inner" lock-session -t i
wait_for "term capture-pane -p -e -t outer >'$work/outer.figure'; [ \$(lit '$work/outer.figure') -gt 20 ]" ||
    fail "tmux's lock-command showed no figure"
term send-keys -t outer q
wait_for "screen outer '$work/outer.after'; cmp -s '$work/outer.before' '$work/outer.after'" ||
    fail "a key did not give the locked session back as it was: $(diff "$work/outer.before" "$work/outer.after" | head -8)"
! pgrep -f "^$binary --lock" >/dev/null || fail "the lock-command's run goes on after the key"
tmux -S "$inner" kill-server
echo "tmux's lock-command: a key gave the session back"
echo "terminal lock test passed"
