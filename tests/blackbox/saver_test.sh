#!/usr/bin/env bash
# The program as a screen saver's hack under Xvfb: drawn into a window of another client
# (--window-id, or --root with XSCREENSAVER_WINDOW) or into the root window, at the largest
# whole factor centred on black, scaled down whole into a preview, following a resize;
# SIGTERM ends it at once with status 0, the window left as it was, showing the last frame.
# --cycle starts a new figure. A window that does not exist, or no display: one line, 1.
set -euo pipefail
binary=$1
saver_window=$2
source "$(dirname "$0")/support.sh"

# Runs the program to its end and checks its status and its one line on stderr.
expect_failure() {
    local what=$1 line=$2 status=0
    shift 2
    "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 1 ] || fail "$what: the status was $status, not 1"
    [ "$(cat "$work/err")" = "$line" ] || fail "$what: stderr was: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: something went to stdout"
}

expect_failure "no display" \
    "quelix: no X display: DISPLAY is not set; check DISPLAY, or use --headless to run without one" \
    env -u DISPLAY "$binary" --root

startXvfb 1600x1200x24
export QUELIX_AUDIOFILE=/dev/null

expect_failure "a window that does not exist" \
    "quelix: there is no window 0x7fffff on the X display $DISPLAY; give the id of an existing window" \
    "$binary" --window-id 0x7fffff

# A value that is not a window id goes into the line escaped and, however long, shortened.
long=$(printf 'x%.0s' {1..300})
expect_failure "a hostile XSCREENSAVER_WINDOW" \
    "quelix: XSCREENSAVER_WINDOW is \"\\e[2J$(printf 'x%.0s' {1..96})...$(printf 'x%.0s' {1..100})\", not a window id; the screen saver should set it in decimal or 0x hex" \
    env XSCREENSAVER_WINDOW=$'\e[2J'"$long" "$binary" --root

# resize() asks the client of open_window (support.sh) to resize its window.
resize() {
    echo "$1 $2" >&4
    timeout 10 sh -c "until grep -q resized '$work/client.out'; do sleep 0.02; done" ||
        fail "the client did not resize its window"
}
close_window() {
    exec 4>&-
    wait "$client" || fail "the client's window did not stay usable to its end"
}

start() {
    # Not holding the client's input open, which would keep its window to the run's end.
    "$@" --seed 5 --snapshot "$work/snapshot.png" </dev/null >"$work/out" 2>"$work/err" 4>&- &
    app=$!
    pids+=("$app")
}
# SIGTERM ends the run at once (measured at well under 100 ms; the bound here leaves room
# for a busy machine) with status 0 and nothing said.
terminate() {
    local start_us status=0 elapsed_ms
    start_us=${EPOCHREALTIME/./}
    if ! kill -TERM "$app" 2>/dev/null; then
        wait "$app" || status=$?
        fail "the run ended by itself with status $status: $(cat "$work/err")"
    fi
    wait "$app" || status=$?
    elapsed_ms=$(((${EPOCHREALTIME/./} - start_us) / 1000))
    [ "$status" = 0 ] || fail "SIGTERM ended the run with status $status: $(cat "$work/err")"
    [ "$elapsed_ms" -lt 1000 ] || fail "SIGTERM took $elapsed_ms ms to end the run"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
        fail "the run wrote: $(cat "$work/out" "$work/err")"
}
shot() {
    import -window "$1" PNG24:"$work/$2.png"
}
differing() {
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
white_pixels() {
    convert "$work/$1.png" -fill black +opaque white -format '%[fx:int(mean*w*h)]' info:
}
hex() {
    printf '0x%x' "$1"
}
geometry() {
    xdotool getwindowgeometry "$1" | sed -n 's/  Geometry: //p'
}

# What is not a window that shows is refused with one line.
open_window 100 100 input-only
expect_failure "an input-only window" \
    "quelix: the window $(hex "$window") takes input only and shows nothing; give the id of a window that shows" \
    "$binary" --window-id "$window"
close_window
open_window 100 100 pixmap
expect_failure "a pixmap" \
    "quelix: $(hex "$window") on the X display $DISPLAY is a pixmap, not a window; give the id of a window" \
    "$binary" --window-id "$window"
close_window

# A window a pixel wide or high shows black, and the run goes on through a storm of resizes
# to such sizes and back: then it shows the picture whole.
open_window 1 1
start "$binary" --window-id "$window"
sleep 0.3
shot "$window" tiny
[ "$(convert "$work/tiny.png" -format '%[max]' info:)" = 0 ] || fail "a 1 x 1 window is not black"
for size in "1 300" "300 1" "2 2" "1 1" "3 500" "500 3" "2 1" "1 2" "300 200" "1 1" "640 480"; do
    echo "$size" >&4
done
timeout 10 sh -c "until [ \$(grep -c resized '$work/client.out') = 11 ]; do sleep 0.02; done" ||
    fail "the client did not resize its window"
sleep 0.3
terminate
shot "$window" stormed
expect_picture stormed 0 0 640 480
close_window

# A window of another client: drawn at factor 1 centred, moving; after a resize, at factor
# 2; at the end the window keeps its size and stays open, showing the last frame.
open_window 800 600
start "$binary" --window-id "$window" /L8
sleep 0.5
shot "$window" first
sleep 0.3
shot "$window" later
[ "$(white_pixels first)" = 0 ] || fail "part of the window was not drawn"
[ "$(differing first later)" != 0 ] || fail "the picture did not change over time"
resize 1300 1000
sleep 0.2
shot "$window" resized
[ "$(white_pixels resized)" = 0 ] || fail "the resized window was not drawn whole"
terminate
shot "$window" ended
expect_picture ended 10 20 1280 960
[ "$(geometry "$window")" = 1300x1000 ] || fail "the window's size was changed"
close_window

# A settings dialog's preview, as the dialog starts it: the window given wins over --root
# and the saver's variable; the whole picture, scaled down.
open_window 300 200
start env XSCREENSAVER_WINDOW=0x7fffff "$binary" --root --window-id "$window"
sleep 0.5
terminate
shot "$window" preview
expect_picture preview 17 0 266 199
close_window

# -fps shows the frame rate in white in the bottom left corner.
open_window 640 480
start "$binary" --window-id "$window" -fps
sleep 1.5
shot "$window" rate
terminate
lit=$(convert "$work/rate.png" -crop 96x16+8+448 +repage -fill black +opaque white \
    -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt 40 ] || fail "-fps shows no frame rate ($lit white pixels)"
close_window

# --root draws into the window XSCREENSAVER_WINDOW names, in decimal or hex.
open_window 640 480
for named in "$window" "$(printf '0x%x' "$window")"; do
    start env XSCREENSAVER_WINDOW="$named" "$binary" -root
    sleep 0.4
    terminate
    shot "$window" named
    expect_picture named 0 0 640 480
done
close_window

# A saver ends its hack with SIGTERM and destroys the window right after, often before the
# hack (run at a low priority) sees the signal: still status 0, nothing said.
open_window 640 480
start env XSCREENSAVER_WINDOW="$window" "$binary" -root
sleep 0.4
kill -STOP "$app"
kill -TERM "$app"
close_window
sleep 0.2
kill -CONT "$app"
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || fail "SIGTERM and the window destroyed gave status $status"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
    fail "SIGTERM and the window destroyed: the run wrote $(cat "$work/out" "$work/err")"

# Without it, into the root window.
start "$binary" --root
sleep 0.4
terminate
shot root root
expect_picture root 160 120 1280 960

# The frame a run ends on is the one a headless run with the seed draws in as many frames,
# unless a cycle has started a new figure meanwhile.
open_window 640 480
for cycle in 0 1; do
    start "$binary" --window-id "$window" --cycle $cycle /L8
    sleep 2.5
    terminate
    frames=$(identify -format '%[Frames]' "$work/snapshot.png")
    "$binary" --headless --seed 5 --frames "$frames" --snapshot "$work/headless.png" /L8 \
        </dev/null >/dev/null
    if [ $cycle = 0 ]; then
        [ "$(differing snapshot headless)" = 0 ] || fail "without a cycle the run is not frame $frames"
    else
        [ "$(differing snapshot headless)" != 0 ] || fail "--cycle 1 did not start a new figure"
    fi
done
close_window

# At depth 16 the picture shows in its colours, each component in 5 or 6 bits; where there
# is no true colour, one line says what the program cannot draw on.
startXvfb 1600x1200x16
start "$binary" --root /M /V
sleep 0.4
terminate
shot root deep16
expect_picture deep16 160 120 1280 960 3
# A server that offers no shared memory, as a remote one: the pixels go in the requests.
startXvfb 1600x1200x24 -extension MIT-SHM
start "$binary" --root
sleep 0.4
terminate
shot root unshared
expect_picture unshared 160 120 1280 960
startXvfb 1600x1200x8
status=0
"$binary" --root </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] && grep -qx "quelix: the window 0x[0-9a-f]* is in palette colour (PseudoColor) of depth 8, which quelix cannot draw on; it draws in true colour of depth 15, 16, 24, 30 or 32" "$work/err" ||
    fail "depth 8: status $status, $(cat "$work/err")"
echo "saver test passed"
