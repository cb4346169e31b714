#!/usr/bin/env bash
# kitty's images through tmux (kitty under Xvfb, Mesa's software GL): each chunk of an
# image reaches kitty where the pane is (tmux moves kitty's cursor home after each), and
# the images go when the run ends (tmux clears only its own text, kitty keeps images).
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/support.sh"
command -v kitty >/dev/null || { echo "kitty is not installed"; exit 77; }
startXvfb 1280x1024x24
newTerminalServer
dead() { [ "$(term display -p -t "$1" '#{pane_dead}')" = 1 ]; }

printf '%s\n' 'set -g allow-passthrough on' 'set -g status off' 'set -g remain-on-exit on' \
    >"$work/tmux.conf"
LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o initial_window_width=1000 \
    -o initial_window_height=700 -o remember_window_size=no -o window_padding_width=0 \
    tmux -S "$terminalSocket" -f "$work/tmux.conf" new-session -s t "sleep 1000" \
    >"$work/kitty.log" 2>&1 &
terminal=$!
pids+=("$terminal")
wait_for "term has-session -t t 2>/dev/null && [ \$(term list-clients | wc -l) = 1 ]" ||
    fail "tmux did not start in kitty: $(cat "$work/kitty.log")"
window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$terminal" | head -1)
read -r columns rows < <(term display -p -t t '#{client_width} #{client_height}')
read -r width height < <(xdotool getwindowgeometry "$window" |
    sed -n 's/ *Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
cell=$((width / columns))x$((height / rows))
# The run on the right half; the left half is another pane's.
term split-window -h -p 50 -t t \
    "echo \$\$ >'$work/pid'; exec env -u DISPLAY -u WAYLAND_DISPLAY '$binary' --terminal=kitty --seed 3 /L6 /M 2>'$work/err'"
pane=$(term display -p -t t.1 '#{pane_id}')
left=$(term display -p -t "$pane" '#{pane_left}')
split=$((left * width / columns))  # the pane's left edge in pixels
# Pixels of the figure (a component of 64 or more) in a part of the screen: WIDTHxHEIGHT+X+Y.
lit() {
    import -window "$window" PNG24:"$work/shot.png"
    convert "$work/shot.png" -crop "$1" +repage -channel RGB -separate -evaluate-sequence max \
        -threshold 25% -format '%[fx:round(mean * w * h)]' info:
}
mine="$((width - split - 20))x$((height - 60))+$((split + 10))+20"
theirs="$((split - 30))x$((height - 60))+10+20"
wait_for "[ \$(lit $mine) -gt 300 ]" || fail "no kitty image in the pane ($cell pixel cells)"
[ "$(lit "$theirs")" = 0 ] || fail "the kitty image is drawn outside its pane"
echo "kitty through tmux: $(lit "$mine") pixels of the figure in the pane, none beside it"
kill -TERM "$(cat "$work/pid")"
wait_for "dead $pane" || fail "SIGTERM did not end the run"
wait_for "[ \$(lit $mine) = 0 ]" || fail "the kitty image stayed after the run"
echo "terminal tmux kitty test passed"
