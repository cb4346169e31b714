#!/usr/bin/env bash
# The figure in a tmux pane. Where the pane lets images pass (allow-passthrough), its
# sixels reach the xterm (-ti vt340, under Xvfb) that tmux runs in, placed where the pane
# is there, following it when it moves or resizes, and none are sent while it is out of
# view; where it does not, the figure is drawn in symbols and a line after the run says
# how to let images by.
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/support.sh"
command -v xterm >/dev/null || { echo "xterm is not installed"; exit 77; }
startXvfb 1280x1024x24
newTerminalServer
nodisplay="env -u DISPLAY -u WAYLAND_DISPLAY"
dead() { [ "$(term display -p -t "$1" '#{pane_dead}')" = 1 ]; }  # its run has ended

# xterm of 100 x 30 cells of 10 x 20 pixels; tmux's status line on top, and the run in a
# pane of 64 columns on the right: its picture is 64 x 24 cells, 640 x 480 pixels unscaled,
# from the pane's row 2 (the pane's 29 rows but the last, centred).
printf '%s\n' 'set -g allow-passthrough on' 'set -g status-position top' \
    'set -g remain-on-exit on' >"$work/tmux.conf"
xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -bg black -fg white -fn 10x20 -geometry 100x30+0+0 \
    -e tmux -S "$terminalSocket" -f "$work/tmux.conf" new-session -s t "sleep 1000" &
terminal=$!
pids+=("$terminal")
wait_for "term has-session -t t 2>/dev/null" || fail "tmux did not start in xterm"
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$terminal" | head -1)
term split-window -h -l 64 -t t \
    "echo \$\$ >'$work/pid'; exec $nodisplay '$binary' --seed 3 /L6 /M --terminal-rate 2000 --snapshot '$work/snapshot.png' 2>'$work/err'"
pane=$(term display -p -t t.1 '#{pane_id}')
term pipe-pane -O -t "$pane" "cat >'$work/sent'"  # what the run writes to its pane
[ "$(term display -p -t "$pane" '#{pane_left} #{pane_width} #{pane_height}')" = "36 64 29" ] ||
    fail "the pane is not as planned: $(term display -p -t "$pane" '#{pane_left} #{pane_width} #{pane_height}')"
wait_for "[ -s '$work/pid' ]" || fail "the run did not start"
quelix=$(cat "$work/pid")

# Screenshots of xterm as raw pixels (xterm's border is 2 pixels); until the screen holds
# still, a frozen picture drawn whole, then as a PNG.
shoot() { import -window "$window" -depth 8 rgb:"$1"; }
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
# At the rate the run is given, pictures follow each other as fast as they are made: the
# frozen one has been sent once the run has sent nothing for a second.
still() {
    wait_for "size=\$(stat -c %s '$work/sent'); sleep 1; [ \$(stat -c %s '$work/sent') = \$size ]" ||
        fail "the run did not stop sending pictures when frozen"
    wait_for "shoot '$work/still.a'; sleep 0.3; shoot '$work/still.b'; cmp -s '$work/still.a' '$work/still.b'" ||
        fail "the screen did not hold still"
    convert -size "$geometry" -depth 8 rgb:"$work/still.b" PNG24:"$1"
}
# Images sent through tmux's passthrough, since byte FROM of what the run wrote, with
# xterm's cursor moved to this row and column from 1 (the move with its ESC doubled).
from=0
placed_at() { tail -c +$((from + 1)) "$work/sent" | grep -qaF $'\e\e['"$1;$2H"$'\e\eP'; }

# Below the status line, the pane's row 2 is xterm's row 3: the picture's top left cell.
wait_for "[ -s '$work/sent' ] && placed_at 4 37" || fail "no sixels through tmux at the pane's place"
term send-keys -t "$pane" Space  # freeze
still "$work/first.png"
convert "$work/first.png" -crop 640x480+362+62 +repage "$work/first.pane.png"
# The snapshot comes at the end: here, the figure's pixels (a component of 64 or more).
lit=$(convert "$work/first.pane.png" -channel RGB -separate -evaluate-sequence max \
    -threshold 25% -format '%[fx:round(mean * w * h)]' info:)
echo "sixels through tmux: $lit pixels of the figure where the pane's picture is"
[ "$lit" -gt 1000 ] || fail "no figure where the pane is"
# The other pane beside it has nothing of the figure.
convert "$work/first.png" -crop 350x580+2+22 +repage "$work/beside.png"
[ "$(convert "$work/beside.png" -format '%[max]' info:)" = 0 ] ||
    fail "the picture is drawn outside its pane"

# The status line moved to the bottom moves the pane up a row, its size the same: the
# picture follows it within a second or so.
term send-keys -t "$pane" x  # the freeze ends
from=$(stat -c %s "$work/sent")
term set -g status-position bottom
wait_for "placed_at 3 37" || fail "the picture did not follow the pane up a row"

# Widened by 4 columns to the left, the pane moves and resizes at once: its picture, 68 x 26
# cells from the pane's row 1, follows it.
from=$(stat -c %s "$work/sent")
term resize-pane -t "$pane" -L 4
wait_for "placed_at 2 33" || fail "the picture did not follow the pane as it widened"
from=$(stat -c %s "$work/sent")
term resize-pane -t "$pane" -R 4
wait_for "placed_at 3 37" || fail "the picture did not follow the pane back"

# Out of view (another window shown), the pane gets no images; back in view, the picture
# is drawn there again.
term new-window -t t "sleep 1000"
wait_for "size=\$(stat -c %s '$work/sent'); sleep 1.5; [ \$(stat -c %s '$work/sent') = \$size ]" ||
    fail "images are sent to a pane out of view"
from=$(stat -c %s "$work/sent")
term select-window -t t:0
wait_for "placed_at 3 37" || fail "the picture was not drawn again when its pane came back into view"
term send-keys -t "$pane" Space
still "$work/moved.png"
kill -TERM "$quelix"
wait_for "dead $pane" || fail "SIGTERM did not end the run"
[ -s "$work/snapshot.png" ] || fail "no snapshot: $(cat "$work/err")"
convert "$work/moved.png" -crop 640x480+362+42 +repage "$work/moved.pane.png"
read -r bright near shown used < <(snapshot_colours "$work/moved.pane.png")
echo "after the move: $near of $bright bright pixels near the snapshot's colours; $shown of its $used colours seen"
[ "$bright" -gt 1000 ] || fail "no figure in the pane after the move"
[ $((near * 100)) -ge $((bright * 95)) ] || fail "the picture's colours are not the snapshot's"
[ "$shown" -ge $((used - 1)) ] || fail "colours of the snapshot are missing in the pane"
differ=$(compare -metric AE -fuzz 20% "$work/moved.pane.png" "$work/snapshot.png" null: 2>&1 || true)
echo "after the move: $differ of the picture's 307200 pixels differ from the snapshot's"
[ "$differ" -le 3072 ] || fail "the picture is not where the pane is, or not the snapshot"
! grep -q passthrough "$work/err" || fail "a line about passthrough where it was allowed"

# Where the pane keeps images from the terminal: symbols, asked for an image kind or not,
# and the line after the run; none when symbols were asked for.
term set -g allow-passthrough off
for arguments in "--seed 3" "--terminal=sixel --seed 3" "--terminal=symbols --seed 3"; do
    name=$(echo "$arguments" | tr -c 'a-z0-9\n' _)
    rm -f "$work/pid"
    term new-window -d -t t -n "$name" \
        "echo \$\$ >'$work/pid'; exec $nodisplay '$binary' $arguments 2>'$work/$name.err'"
    wait_for "[ -s '$work/pid' ]" || fail "$arguments: the run did not start"
    quelix=$(cat "$work/pid")
    term pipe-pane -O -t "t:$name" "cat >'$work/$name.sent'"
    wait_for "term capture-pane -p -e -t 't:$name' >'$work/$name.cells'; [ \$(python3 '$here/terminal_cells.py' --lit '$work/$name.cells') -gt 20 ]" ||
        fail "$arguments: no symbols in the pane"
    kill -TERM "$quelix"
    wait_for "dead t:$name" || fail "$arguments: SIGTERM did not end the run"
    ! grep -qaF $'\eP' "$work/$name.sent" || fail "$arguments: an image was sent to tmux"
    if [[ $arguments == --terminal=symbols* ]]; then
        [ ! -s "$work/$name.err" ] || fail "$arguments: said $(cat "$work/$name.err")"
    else
        grep -q "put 'set -g allow-passthrough on' in ~/.tmux.conf" "$work/$name.err" ||
            fail "$arguments: no line saying how to let images by: $(cat "$work/$name.err")"
    fi
done
echo "terminal tmux test passed"
