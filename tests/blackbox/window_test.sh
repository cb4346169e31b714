#!/usr/bin/env bash
# The program in a real window under Xvfb, driven by keys and screenshots as a person would:
# the picture is the program's own, space freezes it, closing the window ends the run with
# status 0 and its snapshot; a key shows the information screen in its colours and places,
# Alt+Enter is no key for the program, and one more key ends the run. Without a display
# the run says so in one line and exits 1. A driver that shows nothing has no keyboard, so
# no wait for a key holds the run. A scale larger than the desktop gives the largest that
# fits. A window destroyed by another client, or its connection killed, ends the run with
# status 1, one line, and the snapshot of the last whole frame. A recording made in the
# window ends on the snapshot's picture. A key held down is one press, and Alt+Enter twice
# with no window manager leaves the picture where it was. In a Wayland session the window
# is SDL's.
set -euo pipefail
binary=$1
close_window=$2
source "$(dirname "$0")/support.sh"

# No display: one line on stderr, nothing on stdout, status 1. An empty runtime folder
# keeps a Wayland session of the machine's own out of reach.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" "$binary" --seed 1 \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "without a display the status was $status, not 1"
[ ! -s "$work/out" ] || fail "without a display something went to stdout"
grep -Fqx 'quelix: cannot open a window: there is no display (DISPLAY is not set); run it on a desktop or in a terminal (--terminal), or use --headless to render pictures' "$work/err" &&
    [ "$(wc -l <"$work/err")" = 1 ] || fail "without a display the report was: $(cat "$work/err")"

# A driver that shows nothing: the information screen after the last frame does not wait.
for driver in dummy offscreen; do
    status=0
    env -u DISPLAY SDL_VIDEODRIVER=$driver timeout 20 "$binary" --frames 50 /L5 </dev/null \
        >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 0 ] || fail "with SDL_VIDEODRIVER=$driver the status was $status, not 0"
    [ ! -s "$work/out" ] && [ ! -s "$work/err" ] ||
        fail "with SDL_VIDEODRIVER=$driver the run wrote: $(cat "$work/out" "$work/err")"
done

startXvfb 1600x1200x24
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software \
    QUELIX_AUDIOFILE=/dev/null

# Starts the program with the arguments and sets app and window.
start() {
    "$binary" "$@" </dev/null >"$work/out" 2>"$work/err" &
    app=$!
    pids+=("$app")
    await_window "$app" "$*"
}
shot() {
    import -window "$window" PNG24:"$work/$1.png"
}
# How many pixels differ between two pictures.
differing() {
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
# The colours in the information screen's cells from column first to last of a row: 16 x 32
# pixels each at scale 2, below a band of 80 pixels that centres them in the 4:3 area.
colours() {
    local row=$1 first=$2 last=$3
    local geometry="$(((last - first + 1) * 16))x32+$(((first - 1) * 16))+$((80 + (row - 1) * 32))"
    convert "$work/info.png" -crop "$geometry" +repage -unique-colors -depth 8 txt:- |
        awk 'NR > 1 { printf "%s ", $3 }'
}
# Space freezes the picture (shot frozen). It has taken effect once the picture holds still
# for half a second; a loaded machine may keep the program from the key for a while.
freeze() {
    xdotool key --window "$window" space
    for _ in $(seq 40); do
        shot frozen
        sleep 0.5
        shot still
        [ "$(differing frozen still)" = 0 ] && return
    done
    fail "space did not freeze $1"
}
# Waits for the information screen to show, its top edge in light blue (shot info).
await_information() {
    for _ in $(seq 200); do
        shot info
        [ "$(colours 1 15 64)" = "#000000 #5555FF " ] && return
        sleep 0.1
    done
    fail "$1 did not show the information screen"
}
check() {
    local what=$1 expected=$2
    shift 2
    [ "$(colours "$@")" = "$expected" ] || fail "$what: row $1 columns $2-$3 show $(colours "$@")"
}
# Waits for the program to end and checks its status (0 unless given), that it wrote
# nothing to stdout, and what it wrote to stderr (nothing unless given).
expect_end() {
    local what=$1 expected_status=${2:-0} expected_err=${3:-} status=0
    for _ in $(seq 400); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$app" 2>/dev/null && fail "$what did not end the program"
    wait "$app" || status=$?
    [ "$status" = "$expected_status" ] ||
        fail "$what ended the program with status $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: the window run wrote to stdout"
    [ "$(cat "$work/err")" = "$expected_err" ] || fail "$what: stderr was: $(cat "$work/err")"
}
# The snapshot is the picture a headless run with the same seed draws in the number of
# frames that the snapshot records: a whole frame, the last one.
expect_last_frame() {
    local frames
    frames=$(identify -format '%[Frames]' "$work/snapshot.png")
    [ "$frames" -gt 0 ] || fail "$1: the snapshot records $frames frames"
    "$binary" --headless --seed "$2" --frames "$frames" --snapshot "$work/headless.png" \
        </dev/null >/dev/null
    [ "$(differing snapshot headless)" = 0 ] ||
        fail "$1: the snapshot is not frame $frames of seed $2"
    rm "$work/snapshot.png"
}

# Unpaced, the keys come only through the program's polls.
start --scale 1 --speed max --seed 7 --snapshot "$work/snapshot.png"
[ "$(xdotool getwindowgeometry "$window" | grep Geometry)" = "  Geometry: 640x480" ] ||
    fail "--scale 1 did not give a 640 x 480 window"
shot first
moved=
for _ in $(seq 200); do
    sleep 0.1
    shot running
    [ "$(differing first running)" != 0 ] && moved=1 && break
done
[ -n "$moved" ] || fail "the picture did not move before the freeze"
freeze "the picture"
"$close_window" "$window"
expect_end "closing the window"
[ "$(differing frozen snapshot)" = 0 ] || fail "the window did not show the program's picture"
lit=$(convert "$work/snapshot.png" -fill white +opaque black -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt 1000 ] || fail "the picture is all but blank: $lit lit pixels"

# In a Wayland session the window is SDL's, here through its X driver: the same picture,
# and the close button ends the run.
WAYLAND_DISPLAY=quelix-none start --scale 1 --seed 7 --snapshot "$work/snapshot.png"
grep -q libSDL2 "/proc/$app/maps" || fail "in a Wayland session the window is not SDL's"
freeze "SDL's window"
"$close_window" "$window"
expect_end "closing SDL's window"
[ "$(differing frozen snapshot)" = 0 ] || fail "SDL's window did not show the program's picture"

# A letter of a layout beyond Latin-1 is a key too: the first shows the information
# screen, the second ends the run. The window's keyboard has no Greek: xdotool maps it.
start --scale 2 --seed 3
xdotool key Greek_alpha
await_information "a Greek letter"
xdotool key Greek_pi
expect_end "a Greek letter, twice"

# The default size: the largest whole factor that fits 1600 x 1200.
start --seed 7
[ "$(xdotool getwindowgeometry "$window" | grep Geometry)" = "  Geometry: 1280x960" ] ||
    fail "the window is not 1280 x 960 on a 1600 x 1200 desktop"
# A key held down past the server's repeat delay is one press: it shows the information
# screen, and its repeats do not end the run from there.
xdotool keydown --window "$window" x
sleep 1.2
kill -0 "$app" 2>/dev/null || fail "a key held down went past the information screen"
xdotool keyup --window "$window" x
await_information "a key held down"
black="#000000 "
check "the top edge in light blue" "#000000 #5555FF " 1 15 64
check "the box's left side" "#000000 #5555FF " 2 15 15
check "the title in light red" "#000000 #FF5555 " 2 35 44
check "the credit line in green" "#000000 #00AA00 " 4 22 57
check "the rule in light grey" "#000000 #AAAAAA " 7 1 80
check "the blanks left of the box" "$black" 1 1 14
check "the blanks right of the box" "$black" 1 65 80
check "the blanks around the title" "$black" 2 16 34
check "the blanks around the title" "$black" 2 45 63
check "the blanks around the credit line" "$black" 4 16 21
check "the blanks around the credit line" "$black" 4 58 63
check "the empty row" "$black" 6 1 80
check "the rows never written" "$black" 19 1 80
check "the rows never written" "$black" 25 1 80
# Alt+Enter switches fullscreen and back, and is no key for the program, so the
# information screen still waits; with no window manager, the window is back at its size
# with the picture where it was.
xdotool key --window "$window" alt+Return
sleep 0.3
xdotool key --window "$window" alt+Return
sleep 0.3
kill -0 "$app" 2>/dev/null || fail "Alt+Enter reached the program as a key"
[ "$(xdotool getwindowgeometry "$window" | grep Geometry)" = "  Geometry: 1280x960" ] ||
    fail "Alt+Enter twice did not leave the window at 1280 x 960"
mv "$work/info.png" "$work/before-fullscreen.png"
shot info
[ "$(differing before-fullscreen info)" = 0 ] ||
    fail "after Alt+Enter twice the picture is not where it was"
xdotool keydown --window "$window" y  # the window is gone before a key release could come
expect_end "a key on the information screen"
xdotool keyup y  # else it repeats into the next window

# Lost from outside: destroyed by another client, or its client killed (the connection
# closed by the server), while running, and while frozen and unmapped as an iconified
# window is, when nothing is drawn into it and only the destruction itself tells.
destroyed="quelix: the window was destroyed by another program; to end the run, press a key or close the window"
killed="quelix: the connection to the X display $DISPLAY was lost (the server ended or closed it); check the display, or use --headless to run without one"
for state in running frozen-unmapped; do
    for how in destroyed killed; do
        start --seed 3 --snapshot "$work/snapshot.png"
        sleep 0.3
        if [ $state = frozen-unmapped ]; then
            xdotool key --window "$window" space
            sleep 0.2
            xdotool windowunmap --sync "$window"
            sleep 0.2
        fi
        if [ $how = destroyed ]; then
            "$close_window" --destroy "$window"
            expect_end "the window destroyed ($state)" 1 "$destroyed"
        else
            xdotool windowkill "$window"
            expect_end "the connection killed ($state)" 1 "$killed"
        fi
        expect_last_frame "the window $how ($state)" 3
    done
done

# Recording in a window at a pace of its own: the frames run out by themselves, the GIF and
# the snapshot are written as the graphics screen is left, and the recording's last
# picture, composed as a viewer shows it, is the snapshot.
start --speed 20 --seed 4 --frames 300 --record "$work/recording.gif" \
    --snapshot "$work/snapshot.png"
timeout 60 sh -c \
    "until [ -s '$work/recording.gif' ] && [ -s '$work/snapshot.png' ]; do sleep 0.05; done" ||
    fail "the recording was not written as the frames ran out"
# The key's press ends the program at once, so its release may find the window gone.
xdotool key --window "$window" x 2>/dev/null || true
expect_end "a key after the recorded frames"
gifsicle --unoptimize "$work/recording.gif" >"$work/composed.gif"
gifsicle "$work/composed.gif" '#-1' | convert - PNG24:"$work/last.png"
[ "$(differing last snapshot)" = 0 ] || fail "the recording's last picture is not the snapshot"
pictures=$(gifsicle --info "$work/recording.gif" | sed -n 's/.* \([0-9]*\) images$/\1/p')
[ "$pictures" -gt 10 ] || fail "the window run recorded only $pictures pictures"

# A scale larger than the desktop: the largest that fits, and a line that says so.
start --scale 16 --seed 7
[ "$(xdotool getwindowgeometry "$window" | grep Geometry)" = "  Geometry: 1280x960" ] ||
    fail "--scale 16 did not give a 1280 x 960 window on a 1600 x 1200 desktop"
"$close_window" "$window"
expect_end "closing the window" 0 \
    "quelix: --scale 16 does not fit the desktop (1600 x 1200); using 2"
echo "window test passed"
