#!/usr/bin/env bash
# The figure drawn in a terminal (tmux, 256 colours) when there is no display: it appears
# (how soon, bench.sh measures), moves, matches chafa's rendering of the same frame, and
# leaves the terminal as it found it; a key still shows the information screen as in every
# run without a window.
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/support.sh"
newTerminalServer
printf 'set -g remain-on-exit on\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY"

# Runs the program in a pane of the given size, its terminal settings kept before and after
# (the settings after are written last: a check waits for them).
start() {  # name columns rows arguments...
    local name=$1 columns=$2 rows=$3
    shift 3
    term -f "$work/tmux.conf" new-session -d -s "$name" -x "$columns" -y "$rows" \
        "stty -g >'$work/$name.before'; $nodisplay '$binary' $*; echo \$? >'$work/$name.status'; stty -g >'$work/$name.after'; sleep 30"
}
lit() { python3 "$here/terminal_cells.py" --lit "$1"; }
# Captures a pane with its colours and trailing spaces into a file once it holds still.
settled() {  # pane file
    wait_for "term capture-pane -p -e -N -t $1 >'$2'; sleep 0.2; term capture-pane -p -e -N -t $1 | cmp -s - '$2'"
}

for size in "80 25" "160 50"; do
    read -r columns rows <<<"$size"
    name=p$columns
    start "$name" "$columns" "$rows" --seed 3 /L6 /M --snapshot "$work/$name.png"
    wait_for "term capture-pane -p -e -t $name >'$work/$name.first'; [ \$(lit '$work/$name.first') -gt 20 ]" ||
        fail "$size: no figure in the terminal"
    [ "$(term display -p -t "$name" '#{alternate_on} #{cursor_flag}')" = "1 0" ] ||
        fail "$size: not drawn on the alternate screen with the cursor hidden"
    wait_for "term capture-pane -p -e -t $name >'$work/$name.later'; ! cmp -s '$work/$name.first' '$work/$name.later'" ||
        fail "$size: the figure does not move"

    # Frozen, the pane shows the frame that a terminating signal writes as the snapshot: the
    # freeze has taken effect once the pane holds still for half a second.
    term send-keys -t "$name" Space
    wait_for "term capture-pane -p -e -t $name >'$work/$name.frozen'; sleep 0.5; term capture-pane -p -e -t $name | cmp -s - '$work/$name.frozen'" ||
        fail "$size: space did not freeze the figure"
    pkill -TERM -f "$binary --seed 3 /L6 /M --snapshot $work/$name.png"
    wait_for "[ -s '$work/$name.after' ]" || fail "$size: SIGTERM did not end the run"
    [ -s "$work/$name.png" ] || fail "$size: no snapshot"
    [ "$(term display -p -t "$name" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
        fail "$size: the alternate screen or the hidden cursor was left behind"
    cmp -s "$work/$name.before" "$work/$name.after" || fail "$size: terminal settings not restored"

    # chafa's own rendering of the snapshot at the picture's size, in a pane of the same size.
    width=$(( (rows * 16 * 4 + 12) / 24 ))
    [ "$width" -le "$columns" ] || width=$columns
    left=$(( (columns - width) / 2 ))
    # One row more: the line end after the last row scrolls the pane.
    term new-session -d -s "c$name" -x "$columns" -y $((rows + 1)) \
        "chafa -f symbols -c 256 --symbols block+space --stretch -s ${width}x$rows '$work/$name.png'; touch '$work/$name.drawn'; sleep 30"
    # The pane may show chafa's output a little after chafa ends: until it holds still.
    wait_for "[ -e '$work/$name.drawn' ] && term capture-pane -p -e -t c$name >'$work/$name.chafa' && sleep 0.2 && term capture-pane -p -e -t c$name | cmp -s - '$work/$name.chafa'" ||
        fail "$size: chafa drew nothing"
    share=$(python3 "$here/terminal_cells.py" "$work/$name.frozen" "$work/$name.chafa" "$left" "$width" "$rows")
    echo "$size: $share of the picture's cells agree with chafa's rendering of the snapshot"
    [ "$(echo "$share >= 0.9" | bc)" = 1 ] || fail "$size: only $share of the cells agree with chafa"
done

# A key ends the animation with the information screen, as a headless run shows it; before
# it, a resize is followed at once: at 1 KB a second the first picture's 5 KB hold the next
# back for 5 s, and the picture fills the larger terminal before that hold is over (a
# comparison with the budget's own hold, not a speed: waiting it out takes 5 s or more).
start info 80 25 --seed 3 --terminal-rate 1
wait_for "term capture-pane -p -e -t info >'$work/info.first'; [ \$(lit '$work/info.first') -gt 20 ]" ||
    fail "no figure before the key"
term resize-window -t info -x 160 -y 50
resized=$(date +%s%N)
wait_for "term capture-pane -p -e -t info | tail -n +30 >'$work/info.lower'; [ \$(lit '$work/info.lower') -gt 20 ]" ||
    fail "the picture did not follow the resize"
late=$((($(date +%s%N) - resized) / 1000000))
[ "$late" -lt 4500 ] || fail "the picture followed the resize only after $late ms, as the budget allowed"
term resize-window -t info -x 80 -y 25
sleep 0.3
term send-keys -t info x
wait_for "term capture-pane -p -t info | grep -q SPACEBAR" || fail "no information screen after a key"
settled info "$work/info.screen" || fail "the information screen did not settle"
term -f "$work/tmux.conf" new-session -d -s headless -x 80 -y 25 \
    "'$binary' --headless --seed 3; sleep 30"
# The key once the run reads keys one by one, else the terminal would echo it.
wait_for "stty -a -F \$(term display -p -t headless '#{pane_tty}') | grep -q -- -icanon" ||
    fail "the headless run did not take the keyboard"
term send-keys -t headless x
wait_for "term capture-pane -p -t headless | grep -q SPACEBAR" || fail "no information screen headless"
settled headless "$work/headless.screen" || fail "the headless information screen did not settle"
cmp -s "$work/info.screen" "$work/headless.screen" ||
    fail "the information screen differs from a headless run's: $(diff "$work/info.screen" "$work/headless.screen" | head -5)"
term send-keys -t info x
wait_for "[ -s '$work/info.after' ]" || fail "a second key did not end the program"
[ "$(cat "$work/info.status")" = 0 ] || fail "the run ended with status $(cat "$work/info.status")"
cmp -s "$work/info.before" "$work/info.after" || fail "terminal settings not restored after the keys"

# Frozen, the picture still follows a resize; a stop gives the screen back, and fg draws
# the picture again on the screen it takes anew.
printf '%s\n' "$nodisplay '$binary' --seed 4; echo \$? >'$work/frozen.status'" >"$work/frozen.sh"
term -f "$work/tmux.conf" new-session -d -s frozen -x 80 -y 25 "bash --norc --noprofile -i"
term send-keys -t frozen "PS1='$ '; bash '$work/frozen.sh'" Enter
wait_for "term capture-pane -p -e -t frozen >'$work/frozen.first'; [ \$(lit '$work/frozen.first') -gt 20 ]" ||
    fail "no figure before the freeze"
term send-keys -t frozen Space
sleep 0.3
term resize-window -t frozen -x 160 -y 50
wait_for "term capture-pane -p -e -t frozen | tail -n +30 >'$work/frozen.lower'; [ \$(lit '$work/frozen.lower') -gt 20 ]" ||
    fail "frozen, the picture did not follow the resize"
job=$(ps -o pgid= "$(pgrep -n -f "^$binary --seed 4")" | tr -d ' ')
kill -TSTP -- "-$job"  # as the terminal's suspend key would
wait_for "[ \"\$(term display -p -t frozen '#{alternate_on} #{cursor_flag}')\" = '0 1' ]" ||
    fail "a stop did not give the screen back"
term send-keys -t frozen fg Enter
wait_for "term capture-pane -p -e -t frozen >'$work/frozen.back'; [ \$(lit '$work/frozen.back') -gt 20 ]" ||
    fail "after fg the frozen picture was not drawn again"
term send-keys -t frozen C-c
wait_for "[ -s '$work/frozen.status' ]" || fail "Ctrl+C did not end the frozen run"
[ "$(cat "$work/frozen.status")" = 130 ] || fail "Ctrl+C ended the run with status $(cat "$work/frozen.status")"
[ "$(term display -p -t frozen '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
    fail "the alternate screen or the hidden cursor was left behind after fg"

# In the background the run asks the terminal nothing: reading its answer would stop the
# run, and the answer would reach the shell as typed text.
term -f "$work/tmux.conf" new-session -d -s background -x 80 -y 25 "bash --norc --noprofile -i"
term send-keys -t background "$nodisplay '$binary' --seed 5 &" Enter
wait_for "pgrep -f '^$binary --seed 5' >'$work/background.pid'" || fail "no run in the background"
sleep 1
[ "$(ps -o stat= -p "$(cat "$work/background.pid")" | cut -c1)" != T ] ||
    fail "a run in the background was stopped"
kill -TERM "$(cat "$work/background.pid")"

# A long headless run of a set length on a terminal: a status line on standard error while
# it renders, gone when the information screen comes.
term -f "$work/tmux.conf" new-session -d -s status -x 100 -y 25 \
    "'$binary' --headless --seed 2 --frames 3000000 --snapshot '$work/status.png' </dev/null; sleep 30"
wait_for "term capture-pane -p -t status | grep -Eq '^quelix: frame [0-9]+ of 3000000, [0-9]+ frames/s, [0-9.]+ s left'" ||
    fail "no status line during a long headless run: $(term capture-pane -p -t status | head -3)"
# Its length depends on the machine (a sanitized build draws several times slower, and a
# loaded machine slower still).
wait_for "term capture-pane -p -t status | grep -q SPACEBAR" 180 || fail "the long run did not end"
term capture-pane -p -t status | grep -q 'quelix: frame' && fail "the status line stayed after the end"
# In a narrow terminal it is cut to the width: a line that wrapped would leave rows behind.
term -f "$work/tmux.conf" new-session -d -s narrow -x 30 -y 10 \
    "'$binary' --headless --seed 2 --frames 30000000 </dev/null; sleep 30"
wait_for "term capture-pane -p -t narrow | grep -q '^quelix: frame'" || fail "no status line at 30 columns"
sleep 1
[ "$(term capture-pane -p -t narrow | grep -c .)" = 1 ] ||
    fail "the status line took more than one row: $(term capture-pane -p -t narrow)"
echo "terminal picture test passed"
