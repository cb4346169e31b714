#!/usr/bin/env bash
# The figure as kitty's images in a real kitty under Xvfb, on Mesa's software GL: the
# terminal is asked what it draws, the picture moves at the default byte budget (each
# picture sends only what changed), and the last picture on screen is the snapshot in its
# colours, scaled over the picture's cells.
set -euo pipefail
binary=$1
source "$(dirname "$0")/support.sh"
command -v kitty >/dev/null || { echo "kitty is not installed"; exit 77; }
startXvfb 1024x768x24
export LIBGL_ALWAYS_SOFTWARE=1

# The program finds no display of its own (DISPLAY unset), so it draws in the terminal.
kitty --config NONE -o font_size=11 -o remember_window_size=no \
    -o initial_window_width=800 -o initial_window_height=600 -o background=black \
    sh -c "echo \$\$ >'$work/pid'; exec env -u DISPLAY '$binary' --seed 3 /M --snapshot '$work/snapshot.png'" \
    2>"$work/kitty.log" &
terminal=$!
pids+=("$terminal")  # at its end the program in it has its terminal hung up
timeout 30 sh -c "until [ -s '$work/pid' ]; do sleep 0.05; done" ||
    fail "kitty did not start: $(cat "$work/kitty.log")"
quelix=$(cat "$work/pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$terminal" | head -1)
shoot() {
    import -window root -depth 8 rgb:"$1"
}
# until_shot CONDITION WHAT: screenshots into $work/now, the last one before into
# $work/before, until the bash CONDITION holds, for at most 30 s.
until_shot() {
    local deadline=$((SECONDS + 30))
    rm -f "$work/before"
    shoot "$work/now"
    until eval "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$2"
        mv "$work/now" "$work/before"
        sleep 0.2
        shoot "$work/now"
    done
}
until_shot '[ "$(tr -d "\\0" <"$work/now" | wc -c)" -gt 10000 ]' "no picture in kitty"

changed=$(moving_pictures shoot)
echo "kitty: $changed of 50 screenshots changed"
[ "$changed" -ge 40 ] || fail "the picture moves too rarely: $changed of 50 screenshots changed"

xdotool windowfocus --sync "$window" key --window "$window" space  # freeze
until_shot 'cmp -s "$work/now" "$work/before"' "the picture did not stand still"
convert -size 1024x768 -depth 8 rgb:"$work/now" PNG24:"$work/shot.png"
kill -TERM "$quelix"
timeout 10 sh -c "while kill -0 $quelix 2>/dev/null; do sleep 0.05; done" || fail "SIGTERM did not end it"
[ -s "$work/snapshot.png" ] || fail "no snapshot"

expect_snapshot_colours "kitty" "$work/shot.png" 90
# The terminal scales the image over the picture's cells: the box around what is drawn on
# screen, brought back to the size of the snapshot's, is the snapshot's box, both averaged
# over 4 x 4 pixels (dithered patterns resampled differ pixel by pixel). A lost edit of the
# image leaves it far off (0.35).
box=$(convert "$work/snapshot.png" -format '%@' info:)
onScreen=$(convert "$work/shot.png" -format '%@' info:)
echo "kitty: the snapshot's figure in $box, on screen in $onScreen"
read -r width height <<<"$(tr 'x+' '  ' <<<"$box" | cut -d' ' -f1,2)"
read -r shownWidth shownHeight <<<"$(tr 'x+' '  ' <<<"$onScreen" | cut -d' ' -f1,2)"
awk -v a="$((shownWidth * height))" -v b="$((shownHeight * width))" \
    'BEGIN { exit !(a < b * 1.03 && b < a * 1.03) }' || fail "the picture is not at its shape"
convert "$work/snapshot.png" -crop "$box" +repage -scale "$((width / 4))x$((height / 4))!" \
    "$work/expected.png"
convert "$work/shot.png" -crop "$onScreen" +repage -scale "$((width / 4))x$((height / 4))!" \
    "$work/area.png"
error=$(compare -metric RMSE "$work/area.png" "$work/expected.png" null: 2>&1 |
    sed 's/.*(\(.*\))/\1/') || true
echo "kitty: the picture on screen is $error off the snapshot"
awk "BEGIN { exit !($error < 0.08) }" || fail "the picture on screen is not the snapshot"
echo "terminal kitty test passed"
