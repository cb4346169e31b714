#!/usr/bin/env bash
# The default figure as sixels in mlterm under Xvfb: at the default budget a new picture in
# most screenshots, in the snapshot's colours.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"
source "$(dirname "$0")/moving_figure.sh"
command -v mlterm >/dev/null || { echo "mlterm is not installed"; exit 77; }
startXvfb 1024x768x24

# A home of its own: mlterm keeps each sixel image it is sent in a file there.
# Sixels chosen outright: a loaded machine can keep a terminal just started from answering
# within the second the program waits (what is asked is tested in xterm).
mkdir "$work/home"
HOME=$work/home mlterm --bg=black --fg=white --sb=false -geometry 80x25+0+0 \
    -e sh -c "echo \$\$ >'$work/pid'; exec env -u DISPLAY '$binary' --terminal=sixel --seed 3 --snapshot '$work/snapshot.png'" &
terminal=$!
pids+=("$terminal")
timeout 10 sh -c "until [ -s '$work/pid' ]; do sleep 0.05; done" || fail "mlterm did not start"
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$terminal" | head -1)
shoot() {
    import -window "$window" ppm:"$1"
}
expect_moving_figure "sixels in mlterm" "$(cat "$work/pid")" shoot
echo "terminal mlterm test passed"
