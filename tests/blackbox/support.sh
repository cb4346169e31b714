# Sourced by the black-box scripts after `set -euo pipefail`: a folder of their own ($work,
# removed at exit), the processes they add to pids ended at exit, fail MESSAGE, and a
# private X server (startXvfb) or terminal (startTerminal or newTerminalServer, and term).
work=$(mktemp -d)
pids=()
terminalSocket=
endAll() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$terminalSocket" ]; then
        tmux -S "$terminalSocket" kill-server 2>/dev/null || true
        sleep 0.2  # the panes' shells end after their server
    fi
    rm -rf "$work"
}
trap endAll EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# startXvfb SCREEN [ARGUMENTS]: a private X server of one screen of that size and depth,
# such as 1600x1200x24, with any further arguments, ended at exit. Exports its DISPLAY; its
# process is xvfbPid. Without -noreset the server starts anew when its last client leaves,
# and refuses the next run's connection meanwhile.
startXvfb() {
    rm -f "$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset "${@:2}" 2>"$work/xvfb.log" &
    xvfbPid=$!
    pids+=("$xvfbPid")
    exec 3>&-
    timeout 10 sh -c "until [ -s '$work/display' ]; do sleep 0.02; done" ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
}

# newTerminalServer: ends the last private tmux server, if any, and names a new one on a
# socket of its own, which term ARGUMENTS speaks to: a server just told to end may still
# answer, and a session begun on it would end with it.
terminals=0
newTerminalServer() {
    [ -z "$terminalSocket" ] || tmux -S "$terminalSocket" kill-server 2>/dev/null || true
    terminalSocket=$work/tmux.$((terminals += 1))
}
# startTerminal COMMAND: on a new server, one terminal of 80 x 25, the session t, running
# COMMAND and kept after it ends.
startTerminal() {
    newTerminalServer
    printf 'set -g remain-on-exit on\n' >"$work/terminal.conf"
    term -f "$work/terminal.conf" new-session -d -s t -x 80 -y 25 "$1"
}
term() {
    tmux -S "$terminalSocket" "$@"
}

# await_window PID WHAT: waits for the process's first visible window and focuses it; sets
# window. WHAT names the run in the failure, with what it wrote to $work/err.
await_window() {
    window=
    for _ in $(seq 400); do
        window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1) || true
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || fail "no window appeared for $2: $(cat "$work/err")"
    xdotool windowfocus --sync "$window"
}

# open_window WIDTH HEIGHT [KIND]: another client's window of that size (saver_window, the
# tests' client, named by $saver_window), white where nothing is drawn or what KIND names;
# kept while descriptor 4 stays open. Sets window and client.
open_window() {
    rm -f "$work/client.in" "$work/client.out"
    mkfifo "$work/client.in"
    "$saver_window" "$@" <"$work/client.in" >"$work/client.out" &
    client=$!
    pids+=("$client")
    exec 4>"$work/client.in"
    timeout 10 sh -c "until [ -s '$work/client.out' ]; do sleep 0.02; done" ||
        fail "the client made no window"
    window=$(head -1 "$work/client.out")
}

# The picture's area in a screenshot is the snapshot at that size (each pixel repeated, or
# averaged when scaled down; each colour within FUZZ %, the sixth argument), and all around
# it is black.
expect_picture() {
    local name=$1 x=$2 y=$3 width=$4 height=$5 fuzz=${6:-0} resize=-sample
    [ "$width" -ge 640 ] || resize=-scale
    convert "$work/snapshot.png" $resize "${width}x${height}!" PNG24:"$work/expected.png"
    convert "$work/$name.png" -crop "${width}x${height}+$x+$y" +repage PNG24:"$work/area.png"
    if [ $resize = -sample ]; then
        [ "$(compare -fuzz "$fuzz%" -metric AE "$work/area.png" "$work/expected.png" null: 2>&1 ||
            true)" = 0 ] || fail "$name: the picture is not the last frame"
    else
        # ImageMagick's boxes weigh pixels split between them, ours give each pixel to one:
        # about 0.035 apart, where every pixel sampled gives 0.10 and a black area 0.09.
        # Averaging keeps the brightness of the whole.
        local error brightness
        error=$(compare -metric RMSE "$work/area.png" "$work/expected.png" null: 2>&1 |
            sed 's/.*(\(.*\))/\1/') || true
        brightness=$(convert "$work/area.png" "$work/snapshot.png" -format '%[fx:mean] ' info:)
        awk "BEGIN { exit !($error < 0.05) }" ||
            fail "$name: the scaled-down picture is off by $error"
        echo "$brightness" | awk '{ exit !($1 > 0.02 && ($1 - $2) ^ 2 < ($2 / 50) ^ 2) }' ||
            fail "$name: the scaled-down picture's brightness is not the screen's: $brightness"
    fi
    local outside
    outside=$(convert "$work/$name.png" -fill black \
        -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" -format '%[max]' info:)
    [ "$outside" = 0 ] || fail "$name: not black around the picture"
}

# wait_for CONDITION [SECONDS]: until the shell condition holds, for up to SECONDS (20 if
# not given: a loaded machine is slow); false if it never does.
wait_for() {
    for _ in $(seq $((${2:-20} * 20))); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    return 1
}

# moving_pictures SHOOT...: 51 screenshots five times a second, each taken by the command
# given with a file's path appended (a raw picture: the same pixels, the same bytes), and
# prints how many of the 50 after the first differ from the one before. The last is kept
# as $work/shot.last.
moving_pictures() {
    local changed=0 start now i
    start=$(date +%s%N)
    for i in $(seq 0 50); do
        now=$(date +%s%N)
        [ "$now" -ge $((start + i * 200000000)) ] ||
            sleep "$(printf '0.%09d' $((start + i * 200000000 - now)))"
        "$@" "$work/shot.$((i % 2))"
        if [ "$i" -gt 0 ] && ! cmp -s "$work/shot.0" "$work/shot.1"; then
            changed=$((changed + 1))
        fi
    done
    mv "$work/shot.$((50 % 2))" "$work/shot.last"
    echo "$changed"
}

# snapshot_colours PICTURE: how near a screenshot's colours are to $work/snapshot.png's, as
# "bright near shown used": its bright pixels (a component of 64 or more), those within 48
# of a snapshot colour (a terminal's colours need not be exact), the snapshot colours seen
# in 20 pixels or more, and the colours the snapshot has; black and white left out.
snapshot_colours() {
    colour_counts() {  # as R G B count
        convert "$1" -depth 8 -format %c histogram:info:- |
            sed -nE 's/^ *([0-9]+): *\( *([0-9]+), *([0-9]+), *([0-9]+).*/\2 \3 \4 \1/p' |
            grep -vE '^(0 0 0|255 255 255) '
    }
    colour_counts "$work/snapshot.png" >"$work/snapshot.colours"
    colour_counts "$1" >"$work/shot.colours"
    awk -v used="$(wc -l <"$work/snapshot.colours")" '
        NR == FNR { r[NR] = $1; g[NR] = $2; b[NR] = $3; n = NR; next }
        $1 >= 64 || $2 >= 64 || $3 >= 64 {
            bright += $4; best = -1; bestd = 1e9
            for (i = 1; i <= n; i++) {
                d = ($1 - r[i]) ^ 2 + ($2 - g[i]) ^ 2 + ($3 - b[i]) ^ 2
                if (d < bestd) { bestd = d; best = i }
            }
            if (bestd <= 48 ^ 2) { near += $4; hits[best] += $4 }
        }
        END { for (i in hits) if (hits[i] >= 20) shown++; print bright + 0, near + 0, shown + 0, used }
    ' "$work/snapshot.colours" "$work/shot.colours"
}

# expect_snapshot_colours NAME PICTURE PERCENT: the figure is on the screenshot, PERCENT of
# its bright pixels near the snapshot's colours, and all of them but one seen.
expect_snapshot_colours() {
    local bright near shown used
    read -r bright near shown used < <(snapshot_colours "$2")
    echo "$1: $near of $bright bright pixels near the snapshot's colours; $shown of its $used colours seen"
    [ "$bright" -gt 1000 ] || fail "$1: no figure on the screen"
    [ $((near * 100)) -ge $((bright * $3)) ] || fail "$1: the picture's colours are not the snapshot's"
    [ "$shown" -ge $((used - 1)) ] || fail "$1: colours of the snapshot are missing on the screen"
}
