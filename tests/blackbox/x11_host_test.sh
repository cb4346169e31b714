#!/usr/bin/env bash
# The window and the screen saver on an X display, at depths 16, 24 and 30: the window's
# picture at factors 1, 2 and 3, drawn from the lines the figure drew, and a settings
# dialog's preview scaled down, are the snapshot's, with colours changing and at any
# speed too; neither run maps a library of SDL or of sound. A display that does not answer, or shows palette colour, gives one line.
set -euo pipefail
binary=$1
saver_window=$2
close_window=$3
source "$(dirname "$0")/support.sh"

shot() {
    import -window "$1" PNG24:"$work/$2.png"
}
differing() {
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
# A silent run loads neither SDL nor a sound library, as /proc shows its mappings.
expect_no_sound_libraries() {
    local mapped
    mapped=$(grep -oE 'lib(SDL2|asound|pulse|pipewire)[^ /]*\.so' "/proc/$app/maps" | sort -u |
        tr '\n' ' ') || true
    [ -z "$mapped" ] || fail "$1 maps $mapped"
}
# Waits for the run to end with status 0 and nothing said.
expect_quiet_end() {
    local status=0
    timeout 20 tail --pid="$app" -f /dev/null || fail "$1: the run did not end"
    wait "$app" || status=$?
    [ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "$1: status $status, $(cat "$work/err")"
}

# At a factor, with any further arguments, frozen once it moves, then closed: the window
# shows the snapshot's frame.
window_case() {
    local depth=$1 factor=$2 fuzz=$3 window name
    name=depth-$1-factor-$2$(printf '%s' "${@:4}" | tr -c 'a-zA-Z0-9' -)
    "$binary" --scale "$factor" --seed 7 --snapshot "$work/snapshot.png" "${@:4}" </dev/null \
        >/dev/null 2>"$work/err" &
    app=$!
    pids+=("$app")
    await_window "$app" "depth $depth factor $factor"
    sleep 0.5
    [ "$depth/$factor" = 24/2 ] && expect_no_sound_libraries "a silent window run"
    xdotool key --window "$window" space
    held=
    for _ in $(seq 40); do
        shot "$window" "$name"
        sleep 0.5
        shot "$window" still
        [ "$(differing "$name" still)" = 0 ] && held=1 && break
    done
    [ -n "$held" ] || fail "depth $depth factor $factor: space did not freeze the picture"
    "$close_window" "$window"
    expect_quiet_end "depth $depth factor $factor"
    expect_picture "$name" 0 0 $((640 * factor)) $((480 * factor)) "$fuzz"
}

# Another client's window of 300 x 200, as a settings dialog's preview: the picture scaled
# down whole, centred.
preview_case() {
    local depth=$1 window client
    open_window 300 200
    "$binary" --window-id "$window" --seed 5 --snapshot "$work/snapshot.png" </dev/null \
        >/dev/null 2>"$work/err" 4>&- &
    app=$!
    pids+=("$app")
    sleep 0.8
    [ "$depth" = 24 ] && expect_no_sound_libraries "a saver's run"
    kill -TERM "$app"
    expect_quiet_end "the preview at depth $depth"
    shot "$window" "preview-depth-$depth"
    expect_picture "preview-depth-$depth" 17 0 266 199
    exec 4>&-
    wait "$client"
}

# A window the display cannot give: one line on what to do, status 1.
expect_refusal() {
    local what=$1 line=$2 status=0
    "$binary" --seed 1 </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 1 ] && [ "$(cat "$work/err")" = "$line" ] && [ ! -s "$work/out" ] ||
        fail "$what: status $status, $(cat "$work/out" "$work/err")"
}
DISPLAY=:9999 expect_refusal "a display that does not answer" \
    "quelix: cannot open a window on the X display :9999 (it does not answer); check DISPLAY, use --terminal to draw in this terminal, or --headless to run without one"
startXvfb 640x480x8
expect_refusal "a display of depth 8" \
    "quelix: the X display $DISPLAY shows palette colour (PseudoColor) of depth 8, which quelix cannot draw on; it draws in true colour of depth 15, 16, 24, 30 or 32"
kill "$xvfbPid"

# Depth 16 keeps 5 or 6 bits of each component: within 3 %.
for depth in 16 24 30; do
    fuzz=0
    [ "$depth" = 16 ] && fuzz=3
    startXvfb 2600x2000x$depth
    for factor in 1 2 3; do
        window_case "$depth" "$factor" "$fuzz"
    done
    if [ "$depth" = 24 ]; then
        # Colours that shift as lines are drawn (/V), sent as pictures at small factors and
        # as rectangles at large ones, and more lines a present than are kept: the changed
        # pixels are found from the rows and colours instead.
        window_case "$depth" 2 0 /L8 /M /V
        window_case "$depth" 4 0 /L8 /M /V
        window_case "$depth" 3 0 --speed max
    fi
    preview_case "$depth"
    kill "$xvfbPid"
done
echo "X host test passed"
