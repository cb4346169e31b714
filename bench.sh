#!/usr/bin/env bash
# Builds Quelix and runs its benchmarks, then prints one table: the machine, and each
# figure beside its references from the same run, with its target met or not.
# Each measurement is a function below that adds its rows with `row`; a new measurement is
# one more function, named in `measurements`. Named on the command line, only those run:
# ./bench.sh saver terminal
# With --readme first, the table comes fenced as the README's Performance section holds it:
# ./bench.sh --readme >figures.md
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
readme=0
if [ "${1:-}" = --readme ]; then
    readme=1
    shift
fi
measurements=(drawing headlessMemory recorder runWindows windowRows silence page terminal
              kittyPictures sixelPictures saver wineSaver soundServer)
if [ $# -gt 0 ]; then
    for measurement in "$@"; do
        [[ " ${measurements[*]} " == *" $measurement "* ]] || {
            echo "bench.sh: there is no measurement \"$measurement\"; choose from: ${measurements[*]}" >&2
            exit 2
        }
    done
    measurements=("$@")
    # The rows beside the window need its runs.
    if [[ " $* " =~ \ (windowRows|silence|page|terminal|wineSaver)\  && " $* " != *" runWindows "* ]]; then
        measurements=(runWindows "${measurements[@]}")
    fi
fi
QUELIX_TESTS=1 source "$root/scripts/setup.sh"  # the benchmarks and Xvfb too
details="$root/build/bench_details.txt"
: >"$details"
work="$root/build/bench_runs"
mkdir -p "$work"

# builtAt COMMIT: the program as it was at COMMIT, built once into build/at-COMMIT; prints
# the path of its binary.
builtAt() {
    local tree="$root/build/at-$1"
    if [ ! -x "$tree/build/quelix" ]; then
        echo "Building the program as at $1 for the comparison" >&2
        rm -rf "$tree"
        mkdir -p "$tree/src"
        git -C "$root" archive "$1" | tar -x -C "$tree/src"
        cmake -S "$tree/src" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF >&2
        cmake --build "$tree/build" --target quelix >&2
    fi
    echo "$tree/build/quelix"
}
# drawLine dividing at every pixel, for the drawing and headless rows.
today=$(builtAt 7270575d98929f6fccd2b93f0a5c39217c85a88e)
# The recorder before it took the changed rows from the display.
before=$(builtAt f755b2400aae9073c9d01edd9acb7a4c48d4383e)

# --- The table: tab-separated rows of measure, quelix, reference, ratio, target, result.
rows=()
row() {
    local IFS=$'\t'
    rows+=("$*")
}
# median+best lower|higher VALUES...: prints "MEDIAN BEST", the best the lowest or highest.
stats() {
    local better=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v better="$better" '
        { v[++n] = $1 }
        END { m = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
              printf "%.15g %.15g\n", m, better == "lower" ? v[1] : v[n] }'
}
# Every ratio and verdict is worked out from the figures as the table prints them, so a
# reader can check each from its digits: a median of 0.805 printed as 0.80x meets 0.8x.
# shown FORMAT VALUE: the value as the table prints it.
shown() {
    printf "$1" "$2"
}
# cell FORMAT MEDIAN BEST: "MEDIAN (BEST)".
cell() {
    printf "$1 ($1)" "$2" "$3"
}
# ratio A B: A over B, both as printed.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2fx", a / b; else print "-" }'
}
# verdict CONDITION [RATIO [FIGURE]]: met when the awk condition holds, in which r is the
# ratio (as ratio prints it) and v the figure.
verdict() {
    if [ "${2:-}" = - ]; then
        echo "not measured"
    elif ratio=${2:-} && awk -v r="${ratio%x}" -v v="${3:-}" "BEGIN { exit !($1) }"; then
        echo met
    else
        echo "NOT MET"
    fi
}
# compare MEASURE FORMAT "MEDIAN BEST" REFERENCE "MEDIAN BEST" [TARGET CONDITION]: a
# figure beside a reference and the ratio of their medians; with a target, its verdict on
# CONDITION (see verdict).
compare() {
    local mine ref
    read -r -a mine <<<"$3"
    read -r -a ref <<<"$5"
    local shownMine r result=""
    shownMine=$(shown "$2" "${mine[0]}")
    r=$(ratio "$shownMine" "$(shown "$2" "${ref[0]}")")
    [ -z "${6:-}" ] || result=$(verdict "$7" "$r" "$shownMine")
    row "$1" "$(cell "$2" "${mine[@]}")" "$4 $(cell "$2" "${ref[@]}")" "$r" "${6:-}" "$result"
}
# megabytes "MEDIAN BEST": the same in MB, from KiB.
megabytes() {
    awk '{ printf "%.6g %.6g\n", $1 * 1.024 / 1000, $2 * 1.024 / 1000 }' <<<"$1"
}
# cpuRun FILE COMMAND...: runs the command with its output thrown away; FILE gets its
# processor seconds and its peak resident KiB, measured by GNU time, a small starter whose
# own memory does not fold into the program's.
cpuRun() {
    local file=$1
    shift
    /usr/bin/time -f '%U %S %M' -o "$file" "$@" </dev/null >/dev/null
    awk '{ printf "%.2f %.0f\n", $1 + $2, $3 }' "$file" >"$file.sum"
    mv "$file.sum" "$file"
}

# --- The measurements.

# drawLine, the frames and the headless runs beside the textbook line, today's drawLine,
# the store limit and today's program; the window's presentation beside a plain conversion.
drawing() {
    echo "Running the drawing benchmarks (about two minutes)" >&2
    local table
    table=$(QUELIX_BASELINE="$today" "$root/build/bench/quelix_draw_bench" \
        --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=0.2 2>>"$details")
    while IFS= read -r line; do rows+=("$line"); done < <(tail -n +2 <<<"$table")
}

# The headless program's own peak memory, beside today's program.
headlessMemory() {
    local mine=() old=() args=(--headless --seed 1 --frames 200000)
    for _ in 1 2 3; do
        cpuRun "$work/memory" "$root/build/quelix" "${args[@]}"
        mine+=("$(awk '{ print $2 / 1024 }' "$work/memory")")
        cpuRun "$work/memory" "$today" "${args[@]}"
        old+=("$(awk '{ print $2 / 1024 }' "$work/memory")")
    done
    compare "headless peak memory, MiB" %.1f "$(stats lower "${mine[@]}")" today \
        "$(stats lower "${old[@]}")" "< 16 MiB" "v < 16"
}

# The growth run recorded: its processor time beside the recorder before and the run
# unrecorded, its file beside what gifsicle -O3 makes of it.
recorder() {
    echo "Recording the growth run (about a minute)" >&2
    local growth=(--headless --seed 5 --frames 20000 /L6 /M /V) mine=() old=() plain=()
    for _ in 1 2 3; do
        cpuRun "$work/cpu" "$root/build/quelix" "${growth[@]}" --record "$work/growth.gif"
        mine+=("$(cut -d' ' -f1 "$work/cpu")")
        cpuRun "$work/cpu" "$before" "${growth[@]}" --record "$work/before.gif"
        old+=("$(cut -d' ' -f1 "$work/cpu")")
        cpuRun "$work/cpu" "$root/build/quelix" "${growth[@]}"
        plain+=("$(cut -d' ' -f1 "$work/cpu")")
    done
    local m p
    m=$(stats lower "${mine[@]}")
    compare "recording the growth run, CPU s" %.2f "$m" before "$(stats lower "${old[@]}")" \
        "<= 0.33x before" "r <= 0.33"
    read -r -a p <<<"$(stats lower "${plain[@]}")"
    row "" "" "unrecorded $(cell %.2f "${p[@]}")" \
        "$(ratio "$(shown %.2f "${m%% *}")" "$(shown %.2f "${p[0]}")")" "" ""
    gifsicle -O3 "$work/growth.gif" -o "$work/optimised.gif" 2>/dev/null
    local bytes optimised r
    bytes=$(stat -c %s "$work/growth.gif")
    optimised=$(stat -c %s "$work/optimised.gif")
    r=$(ratio "$bytes" "$optimised")
    row "  its file, bytes" "$bytes" "gifsicle -O3 $optimised" "$r" "<= 1.02x" \
        "$(verdict "r <= 1.02" "$r")"
}

# The window under private Xvfbs beside qix (xscreensaver) at its defaults (a window of
# 1280 x 720), on a screen the window fills at each scale; windowRuns holds one line a run,
# see bench/window_runs.sh. "quelix", the window at scale 2 on 1280 x 960, is the window
# other rows compare with; "busy" (/L32 /M /V) and "tones" (/N) run there too.
windowRuns=""
qix=/usr/libexec/xscreensaver/qix
windowScales=(640x480:1 1280x960:2 1920x1440:3 3840x2880:6)
# windowRun PROGRAM SCREEN: the name of PROGRAM's runs (quelix or qix) on that screen.
windowRun() {
    if [ "$2" = 1280x960 ]; then echo "$1"; else echo "$1-$2"; fi
}
runWindows() {
    if [ ! -x "$qix" ]; then
        echo "Installing xscreensaver-data-extra for the peer screen saver" >&2
        installPackages xscreensaver-data-extra
    fi
    local quelix="$root/build/quelix --seed 1" runs=() size screen
    for size in "${windowScales[@]}"; do
        screen=${size%:*}
        runs+=("$(windowRun quelix "$screen") ${screen}x24 $quelix --scale ${size#*:}"
               "$(windowRun qix "$screen") ${screen}x24 $qix -window")
    done
    runs+=("busy 1280x960x24 $quelix --scale 2 /L32 /M /V")
    echo "Running the windows beside qix under Xvfb (about ten minutes)" >&2
    windowRuns=$("$root/bench/window_runs.sh" cpu 5 8 "${runs[@]}")$'\n'
    windowRuns+=$("$root/bench/window_runs.sh" map 7 "$root/build/bench/quelix_map_time" \
        "quelix 1280x960x24 $quelix --scale 2" "qix 1280x960x24 $qix -window")
    echo "$windowRuns" >>"$details"
}
# runStat RUNS NAME COLUMN: "MEDIAN BEST" of one column of NAME's runs in window_runs.sh's
# lines (2 the program's CPU, 3 the X server's, 4 peak KiB, 5 threads, 6 the program's and
# the server's together); windowStat NAME COLUMN, of the windows' runs.
runStat() {
    local values
    mapfile -t values < <(awk -v name="$2" -v c="$3" \
        '$1 == name && $2 != "map" { print c == 6 ? $2 + $3 : $c }' <<<"$1")
    stats lower "${values[@]}"
}
windowStat() {
    runStat "$windowRuns" "$@"
}
# mapTime NAME: "MEDIAN BEST" of NAME's times from exec to its window mapped, in ms.
mapTime() {
    local values
    mapfile -t values < <(awk -v name="$1" '$1 == name && $2 == "map" { print $3 }' <<<"$windowRuns")
    stats lower "${values[@]}"
}
# cpuRows MEASURE RUNS NAME REFERENCE [TARGET CONDITION]: NAME's program + X server CPU
# beside REFERENCE's, then each of the two alone.
cpuRows() {
    compare "$1, program + X server CPU, %" %.2f "$(runStat "$2" "$3" 6)" qix \
        "$(runStat "$2" "$4" 6)" "${@:5}"
    compare "  the program, %" %.2f "$(runStat "$2" "$3" 2)" qix "$(runStat "$2" "$4" 2)"
    compare "  the X server, %" %.2f "$(runStat "$2" "$3" 3)" qix "$(runStat "$2" "$4" 3)"
}
# memoryRow RUNS NAME REFERENCE [TARGET CONDITION]: NAME's peak memory beside REFERENCE's.
memoryRow() {
    compare "  peak memory, MB" %.1f "$(megabytes "$(runStat "$1" "$2" 4)")" qix \
        "$(megabytes "$(runStat "$1" "$3" 4)")" "${@:4}"
}

windowRows() {
    local size screen scale mine peer limit
    for size in "${windowScales[@]}"; do
        screen=${size%:*} scale=${size#*:}
        mine=$(windowRun quelix "$screen")
        peer=$(windowRun qix "$screen")
        cpuRows "window at scale $scale on ${screen/x/ x }" "$windowRuns" "$mine" "$peer" \
            "<= 0.8x qix" "r <= 0.8"
        case $screen in
            1280x960) limit=8 ;;
            3840x2880) limit=12 ;;
            *) limit="" ;;
        esac
        if [ -n "$limit" ]; then
            memoryRow "$windowRuns" "$mine" "$peer" "< $limit MB" "v < $limit"
        else
            memoryRow "$windowRuns" "$mine" "$peer"
        fi
    done
    compare "window /L32 /M /V at scale 2 on 1280 x 960, program + X server CPU, %" %.2f \
        "$(windowStat busy 6)" qix "$(windowStat qix 6)" "<= 1.0x qix" "r <= 1.0"
    local m q
    read -r -a m <<<"$(windowStat quelix 5)"
    read -r -a q <<<"$(windowStat qix 5)"
    row "window threads" "${m[0]}" "qix ${q[0]}" "" "few" "$(verdict "v <= 2" "" "${m[0]}")"
    compare "exec to the window mapped, ms (7 fresh servers)" %.1f "$(mapTime quelix)" qix \
        "$(mapTime qix)" "< 5 ms" "v < 5"
}

# The window with a tone at every bounce through a private PulseAudio's null sink beside the
# same window silent, in the same rounds, the sound server's CPU counted with the X server's.
silence() {
    echo "Running the window with tones through PulseAudio (about a minute)" >&2
    local pulse as_user=() quelix="$root/build/quelix --scale 2 --seed 1" runs n m
    pulse=$(mktemp -d -p /tmp)
    mkdir -m 700 "$pulse/home" "$pulse/run"
    chmod 755 "$pulse"
    # The server refuses to run as root: then it runs as nobody, on a socket anyone may use.
    if [ "$(id -u)" = 0 ]; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chown 65534:65534 "$pulse/home" "$pulse/run"
    fi
    "${as_user[@]}" env -i HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/run" PATH=/usr/bin:/bin \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --load="module-null-sink sink_name=s" \
        --load="module-native-protocol-unix socket=$pulse/run/socket auth-anonymous=1" \
        2>"$work/pulseaudio.log" &
    local server=$!
    timeout 10 sh -c "until pactl -s 'unix:$pulse/run/socket' info >/dev/null 2>&1; do
        sleep 0.05; done" || { echo "PulseAudio did not start: $(cat "$work/pulseaudio.log")" >&2; }
    runs=$(PULSE_SERVER="unix:$pulse/run/socket" COUNTED=$server \
        "$root/bench/window_runs.sh" cpu 3 8 "silent 1280x960x24 $quelix" \
        "tones 1280x960x24 $quelix /N")
    kill "$server"
    wait "$server" 2>/dev/null || true
    rm -rf "$pulse"
    echo "$runs" >>"$details"
    compare "window /N through PulseAudio, program + X + sound server CPU, %" %.2f \
        "$(runStat "$runs" tones 6)" silent "$(runStat "$runs" silent 6)" "<= 1.1x silent" \
        "r <= 1.1"
    read -r -a n <<<"$(runStat "$runs" tones 2)"
    read -r -a m <<<"$(runStat "$runs" silent 2)"
    row "  the program, %" "$(cell %.2f "${n[@]}")" "silent $(cell %.2f "${m[@]}")" "" "" ""
}

# The page's whole Chromium beside the desktop window's program and X server, beside the
# floor page making the same puts alone, and beside a page of empty animation frames: each
# round one line of the three, see bench/page_cpu.mjs.
page() {
    [ -n "$windowRuns" ] || runWindows
    echo "Running the page and its floors in Chromium (about two minutes)" >&2
    "$root/scripts/build_web.sh" "$root/build/web" >/dev/null
    (cd "$root/tests/web" && npm ci --silent --no-audit --no-fund)
    local runs=() pageCpu=() floorCpu=() framesCpu=() line=()
    for _ in 1 2 3; do
        runs+=("$(node "$root/bench/page_cpu.mjs" "$root/build/web/site" 8)")
        read -r -a line <<<"${runs[-1]}"
        pageCpu+=("${line[0]}")
        floorCpu+=("${line[1]}")
        framesCpu+=("${line[2]}")
    done
    printf 'page %s\n' "${runs[@]}" >>"$details"
    local p a
    p=$(stats lower "${pageCpu[@]}")
    compare "page, all of Chromium's CPU, %" %.2f "$p" window "$(windowStat quelix 6)" \
        "<= 4.0x window" "r <= 4"
    compare "  beside its floor, the same puts alone, %" %.2f "$p" floor \
        "$(stats lower "${floorCpu[@]}")" "<= 1.1x floor" "r <= 1.1"
    read -r -a a <<<"$(stats lower "${framesCpu[@]}")"
    row "  the browser alone: empty animation frames, %" "" "frames $(cell %.2f "${a[@]}")" \
        "" "" ""
}

# The figure drawn in tmux at its default pace, at 80 x 25 and 200 x 60, each beside cmatrix
# in the same kind of private tmux, run by turns: the bytes a second it sends and the CPU of
# the program and of tmux, also beside the desktop window's program and X server.
terminal() {
    echo "Running the figure and cmatrix in terminals (about two minutes)" >&2
    local bytes=() cpu=() first=() cpuLarge=() cmatrix=() cmatrixLarge=() runs
    # cpuOf RUNS: the program's CPU and tmux's together.
    cpuOf() { awk '{ print $2 + $3 }' <<<"$1"; }
    for _ in 1 2 3; do
        runs=$("$root/bench/terminal_runs.sh" 8 80 25 "$root/build/quelix" --mute --seed 1)
        echo "terminal $runs" >>"$details"
        bytes+=("$(cut -d' ' -f1 <<<"$runs")")
        cpu+=("$(cpuOf "$runs")")
        first+=("$(cut -d' ' -f4 <<<"$runs")")
        runs=$("$root/bench/terminal_runs.sh" 8 80 25 cmatrix)
        echo "terminal cmatrix $runs" >>"$details"
        cmatrix+=("$(cpuOf "$runs")")
        runs=$("$root/bench/terminal_runs.sh" 8 200 60 "$root/build/quelix" --mute --seed 1)
        echo "terminal 200x60 $runs" >>"$details"
        cpuLarge+=("$(cpuOf "$runs")")
        runs=$("$root/bench/terminal_runs.sh" 8 200 60 cmatrix)
        echo "terminal 200x60 cmatrix $runs" >>"$details"
        cmatrixLarge+=("$(cpuOf "$runs")")
    done
    local b f
    read -r -a b <<<"$(stats lower "${bytes[@]}")"
    read -r -a f <<<"$(stats lower "${first[@]}")"
    row "terminal 80 x 25, KB a second sent" "$(cell %.1f "${b[@]}")" "" "" "< 64" \
        "$(verdict "v < 64" "" "$(shown %.1f "${b[0]}")")"
    compare "terminal 80 x 25, program + tmux CPU, %" %.2f "$(stats lower "${cpu[@]}")" cmatrix \
        "$(stats lower "${cmatrix[@]}")" "<= cmatrix" "r <= 1"
    compare "  the same beside the desktop window" %.2f "$(stats lower "${cpu[@]}")" window \
        "$(windowStat quelix 6)"
    compare "terminal 200 x 60, program + tmux CPU, %" %.2f "$(stats lower "${cpuLarge[@]}")" \
        cmatrix "$(stats lower "${cmatrixLarge[@]}")" "<= cmatrix" "r <= 1"
    row "terminal, start to the first picture, ms" "$(cell %.0f "${f[@]}")" "" "" "< 1000" \
        "$(verdict "v < 1000" "" "$(shown %.0f "${f[0]}")")"
    # Frames seconds apart (/D9999999): the picture is still, and the program sleeps.
    runs=$("$root/bench/terminal_runs.sh" 4 80 25 "$root/build/quelix" --mute --seed 1 /D9999999)
    echo "terminal slow $runs" >>"$details"
    local slow
    slow=$(shown %.2f "$(cut -d' ' -f2 <<<"$runs")")
    row "terminal, frames seconds apart (/D9999999), program CPU, %" "$slow" "" "" "< 5" \
        "$(verdict "v < 5" "" "$slow")"
}

# The figure as kitty's images in a real kitty at the default byte budget: the new pictures
# a second that kitty shows (counted from screenshots) and the bytes a second sent.
kittyPictures() {
    echo "Running the figure in a real kitty (about forty seconds)" >&2
    local pictures=() bytes=() runs
    for _ in 1 2 3; do
        runs=$("$root/bench/kitty_pictures.sh" 8 "$root/build/quelix" --seed 1)
        echo "kitty $runs" >>"$details"
        pictures+=("$(cut -d' ' -f1 <<<"$runs")")
        bytes+=("$(cut -d' ' -f2 <<<"$runs")")
    done
    local p b
    read -r -a p <<<"$(stats higher "${pictures[@]}")"
    read -r -a b <<<"$(stats lower "${bytes[@]}")"
    row "kitty, new pictures a second (default figure, 64 KB/s)" "$(cell %.1f "${p[@]}")" "" "" \
        ">= 10" "$(verdict "v >= 10" "" "$(shown %.1f "${p[0]}")")"
    row "kitty, KB a second sent" "$(cell %.1f "${b[@]}")" "" "" "" ""
}

# The default figure as sixels in xterm at the default budget: the pictures it is sent a
# second, and their bytes.
sixelPictures() {
    echo "Running the figure as sixels in xterm (about half a minute)" >&2
    local pictures=() kilobytes=() runs p k
    for _ in 1 2 3; do
        runs=$("$root/bench/sixel_runs.sh" 8 "$root/build/quelix")
        echo "sixel $runs" >>"$details"
        pictures+=("$(cut -d' ' -f1 <<<"$runs")")
        kilobytes+=("$(cut -d' ' -f2 <<<"$runs")")
    done
    read -r -a p <<<"$(stats higher "${pictures[@]}")"
    read -r -a k <<<"$(stats lower "${kilobytes[@]}")"
    row "sixels in xterm, new pictures a second" "$(cell %.1f "${p[@]}")" "" "" ">= 10" \
        "$(verdict "v >= 10" "" "$(shown %.1f "${p[0]}")")"
    row "  KB a second sent" "$(cell %.1f "${k[@]}")" "" "" "" ""
}

# The screen saver's hack beside qix, each run on a fresh private Xvfb: -root on screens of
# the window's four sizes and of 1920 x 1080 and 3840 x 2160, and into another client's
# 300 x 200 window as a settings dialog's preview (scaled down).
saverScreens=(640x480 1280x960 1920x1440 3840x2880 1920x1080 3840x2160)
saver() {
    local quelix="$root/build/quelix --seed 1" runs=() screen
    for screen in "${saverScreens[@]}"; do
        runs+=("quelix-$screen ${screen}x24 $quelix -root" "qix-$screen ${screen}x24 $qix -root")
    done
    echo "Running the screen saver beside qix under Xvfb (about twelve minutes)" >&2
    local lines
    lines=$("$root/bench/window_runs.sh" cpu 5 8 "${runs[@]}")$'\n'
    lines+=$(PREVIEW=300x200 SAVER_WINDOW="$root/build/tests/quelix_saver_window" \
        "$root/bench/window_runs.sh" cpu 5 8 \
        "quelix-preview 1280x960x24 $quelix -window-id WINDOW" \
        "qix-preview 1280x960x24 $qix -window-id WINDOW")
    echo "$lines" >>"$details"
    local where target=() memoryTarget=()
    for where in "${saverScreens[@]}" preview; do
        case $where in
            1920x1080 | 3840x2160) target=("<= 0.8x qix" "r <= 0.8") memoryTarget=("< 8 MB" "v < 8") ;;
            preview) target=("<= 1.0x qix" "r <= 1.0") memoryTarget=("< 12 MB" "v < 12") ;;
            *) target=() memoryTarget=() ;;
        esac
        cpuRows "$([ "$where" = preview ] && echo "saver in a 300 x 200 preview" ||
            echo "saver -root at ${where/x/ x }")" "$lines" "quelix-$where" "qix-$where" \
            "${target[@]}"
        memoryRow "$lines" "quelix-$where" "qix-$where" "${memoryTarget[@]}"
    done
}

# The screen saver for Windows (/s) under Wine, on a private Xvfb of 1280 x 960 as the Linux
# window, beside it; both show the picture at scale 2. Counted: the saver's
# process and the X server, as for the window; wineserver, which carries Wine's messages,
# is not counted.
wineSaver() {
    echo "Running the Windows screen saver under Wine (about half a minute)" >&2
    "$root/scripts/build_windows.sh" "$root/build/windows" 2>/dev/null
    local prefix="$work/wine" runs s m
    rm -rf "$prefix"
    export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
    xvfb-run -a wineboot -i >/dev/null 2>&1
    runs=$("$root/bench/window_runs.sh" cpu 3 8 \
        "saver 1280x960x24 wine $root/build/windows/quelix.scr /s")
    wineserver -k 2>/dev/null || true
    unset WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
    echo "$runs" >>"$details"
    read -r -a s <<<"$(runStat "$runs" saver 6)"
    read -r -a m <<<"$(windowStat quelix 6)"
    row "Windows saver /s under Wine, program + X server CPU, %" "$(cell %.2f "${s[@]}")" \
        "window $(cell %.2f "${m[@]}")" "$(ratio "${s[0]}" "${m[0]}")" "" ""
}

# The tones through a private PulseAudio and PipeWire's PulseAudio server: the latency from
# a tone's place in the schedule to its sound at the null sink's monitor, the sink idle
# (the server starting the stream) and already playing, from the sound server test's
# rounds; and how far the starts strayed from it.
soundServer() {
    echo "Playing the tones through the sound servers (about a minute and a half)" >&2
    local figures server="" latency spread
    figures=$("$root/tests/hosts/sound_server/sound_server_test.sh" "$root/build/quelix" \
        "$root/build/quelix_tone_player" --figures) || true
    echo "$figures" >>"$details"
    while IFS= read -r line; do
        case $line in
            PulseAudio:*sink\ idle | PipeWire:*sink\ idle) server="${line%%:*}, the sink idle" ;;
            PulseAudio:*already\ playing | PipeWire:*already\ playing)
                server="${line%%:*}, the sink playing" ;;
            *"latency from the schedule to the sound"*)
                read -r latency spread < <(sed -E \
                    's/.* sound ([0-9.]+) ms; starts within ([0-9.]+) ms.*/\1 \2/' <<<"$line")
                row "tones, schedule to sound, ms ($server)" "$latency" "" "" "" ""
                row "  each start within, ms" "$spread" "" "" "<= 5" "$(verdict "$spread <= 5")"
                ;;
            *"after each pause: "*) row "  after each pause, ms" "${line#*: }" "" "" "" "" ;;
            PipeWire:\ not\ measured*)
                row "tones through PipeWire" "${line#PipeWire: }" "" "" "" "" ;;
        esac
    done <<<"$figures"
}

for measurement in "${measurements[@]}"; do
    "$measurement"
done

machine=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "Machine: $machine, $(nproc) cores, $(uname -sr)"
echo
cat <<'EOF'
Each figure is the median of its rounds (5 for the drawing, the windows and the saver, 3
for the rest), the best in brackets; each ratio is of the medians as printed. References,
from the same run: textbook, a per-pixel Bresenham line clipped first as drawLine is; today,
drawLine dividing at every pixel (in process for lines and frames, the program built from
7270575 for headless runs); store limit, the time the stores alone would take at the
machine's store rate, one store for each row a line fills and each pixel where it is steep;
before, the program built from f755b24; qix, xscreensaver's hack at its defaults (-window is
1280 x 720 on every screen). Each window and saver run has a fresh Xvfb of the screen named,
at the default pace for 8 s after a second of start-up, CPU in % of one core (every
thread's, from schedstat), memory VmHWM; exec to mapped is the median of 7 starts, each on
a fresh server. The page runs at its default pace in Chromium (headless shell), all its
processes counted, beside bench/page_floor.html making the page's puts at their times and
nothing else (floor) and the same doing empty animation frames (frames); the terminal is a
private tmux of 80 x 25 or 200 x 60 in 256 colours, its bytes those the program wrote,
cmatrix run at its defaults in the same kind of tmux by turns with it; the sixels go to
xterm as a VT340 of 80 x 25 cells of 10 x 20 pixels under Xvfb, for 8 s after two seconds
of start-up, a picture each burst of the program's writes. The tones go
through a private PulseAudio and PipeWire's PulseAudio server, each with a null sink, one
round each: the latency from a tone's place in the schedule to its sound at the sink's
monitor (an idle null sink takes up to two seconds to start a stream).
EOF
echo
[ "$readme" = 0 ] || echo '```'
{
    printf 'measure\tquelix\treference\tratio\ttarget\tresult\n'
    printf '%s\n' "${rows[@]}"
} | awk -F'\t' '
    { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) }
      fields[NR] = NF }
    END { for (r = 1; r <= NR; ++r) { line = ""
              for (i = 1; i <= fields[r]; ++i) line = line sprintf("%-" width[i] + 2 "s", cell[r, i])
              sub(/ +$/, "", line); print line } }'
[ "$readme" = 0 ] || echo '```'
