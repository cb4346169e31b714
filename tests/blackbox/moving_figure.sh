# Sourced after support.sh by the tests of real terminals: the default figure moving in one.

# expect_moving_figure NAME PID SHOOT...: the program PID (started with --snapshot
# $work/snapshot.png) shows a new picture in at least 40 of 50 screenshots five times a
# second, each taken by SHOOT with a file's path appended, as PPM; then, ended with SIGTERM,
# the last screenshot is in the snapshot's colours.
expect_moving_figure() {
    local name=$1 program=$2 changed
    shift 2
    # Counted from the first picture: a loaded machine may take a while to start the two.
    local deadline=$((SECONDS + 30))
    until "$@" "$work/first" && [ "$(convert "$work/first" -format '%[fx:maxima > 0.25]' info:)" = 1 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: no picture appeared"
        sleep 0.1
    done
    changed=$(moving_pictures "$@")
    kill -TERM "$program"
    timeout 10 sh -c "while kill -0 $program 2>/dev/null; do sleep 0.05; done" ||
        fail "$name: SIGTERM did not end the program"
    [ -s "$work/snapshot.png" ] || fail "$name: no snapshot"
    echo "$name: a new picture in $changed of 50 screenshots"
    [ "$changed" -ge 40 ] || fail "$name: the picture changed in $changed of 50 screenshots"
    expect_snapshot_colours "$name" "$work/shot.last" 95
}
