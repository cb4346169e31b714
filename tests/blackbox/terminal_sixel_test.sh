#!/usr/bin/env bash
# The figure as sixels in a real xterm (VT340 with 256 colour registers) under Xvfb: the
# terminal is asked what it draws, and the picture on screen has the snapshot's colours;
# the default figure moves at the default budget.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/moving_figure.sh"
command -v xterm >/dev/null || { echo "xterm is not installed"; exit 77; }
startXvfb 1024x768x24

# The program finds no display of its own (DISPLAY unset), so it draws in the terminal.
# Cells of 10 x 20 pixels give the picture 64 x 24 cells, 640 x 480 pixels: drawn unscaled,
# the last of the 25 rows left free so that the image does not scroll the screen.
# start_xterm SWITCHES: the program in a new xterm; sets quelix and window.
start_xterm() {
    rm -f "$work/pid" "$work/snapshot.png"
    xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
        -bg black -fg white -fn 10x20 -geometry 80x25+0+0 \
        -e sh -c "echo \$\$ >'$work/pid'; exec env -u DISPLAY '$binary' $* --snapshot '$work/snapshot.png'" &
    local terminal=$!
    pids+=("$terminal")  # at its end the program in it has its terminal hung up
    timeout 10 sh -c "until [ -s '$work/pid' ]; do sleep 0.05; done" || fail "xterm did not start"
    quelix=$(cat "$work/pid")
    window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$terminal" | head -1)
}
start_xterm --seed 3 /L6 /M
sleep 3
xdotool windowfocus --sync "$window" key --window "$window" space  # freeze
sleep 1
import -window "$window" PNG24:"$work/shot.png"
kill -TERM "$quelix"
timeout 10 sh -c "while kill -0 $quelix 2>/dev/null; do sleep 0.05; done" || fail "SIGTERM did not end it"
[ -s "$work/snapshot.png" ] || fail "no snapshot"

expect_snapshot_colours "sixels in xterm" "$work/shot.png" 95
# In its place: from column 8 of the top row, within xterm's border of 2 pixels.
convert "$work/shot.png" -crop 640x480+82+2 +repage "$work/place.png"
differ=$(compare -metric AE -fuzz 20% "$work/place.png" "$work/snapshot.png" null: 2>&1 || true)
echo "sixels in xterm: $differ of the picture's 307200 pixels differ from the snapshot's"
[ "$differ" -le 3072 ] || fail "the picture is not where it belongs, or not the snapshot"

start_xterm --terminal=sixel --seed 3
shoot() {
    import -window "$window" ppm:"$1"
}
expect_moving_figure "sixels in xterm" "$quelix" shoot
echo "terminal sixel test passed"
