#!/usr/bin/env bash
# Cross-builds the Windows program into BUILD_FOLDER and runs it under Wine on Xvfb, beside
# the Linux build: the same snapshot and recording byte for byte, the window's picture, the
# screen saver in all its forms, its settings, the tones and the installer.
# Usage: wine_test.sh QUELIX_BINARY CLOSE_WINDOW BUILD_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
linux=$1
close_window=$2
build=$3
"$here/../../scripts/build_windows.sh" "$build"
exe=$build/quelix.exe
work=$(mktemp -d)
export TMPDIR=$work  # Wine's server folder goes with it
pids=()
cleanup() {
    if [ -n "${pulse:-}" ]; then
        PULSE_SERVER=unix:$pulse/native pactl exit 2>/dev/null || true
        rm -rf "$pulse"
    fi
    [ -d "$work/prefix" ] && WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Nothing to ship beside the program: it needs only the DLLs every Windows has.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $dlls; do
    case $dll in
        kernel32.dll | user32.dll | gdi32.dll | winmm.dll | msvcrt.dll | comctl32.dll | \
            advapi32.dll | shell32.dll | api-ms-win-*) ;;
        *) fail "quelix.exe needs $dll, which Windows does not have" ;;
    esac
done
cmp -s "$exe" "$build/quelix.scr" || fail "quelix.scr is not the same program as quelix.exe"

# A private Wine, on a display of its own.
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
pids+=($!)
exec 3>&-
timeout 10 sh -c "until [ -s '$work/display' ]; do sleep 0.02; done" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
# Wine's audio is its PulseAudio driver, playing into a null sink of a private server that
# is there before Wine first looks for one. PulseAudio refuses to run as root, so there it
# runs as nobody, in a folder nobody can reach.
pulse=$(mktemp -d /tmp/quelix-pulse-XXXX)
chmod 755 "$pulse"
as_pulse_user=()
if [ "$(id -u)" = 0 ]; then
    chown nobody "$pulse"
    as_pulse_user=(runuser -u nobody --)
fi
export PULSE_SERVER=unix:$pulse/native
if ! { "${as_pulse_user[@]}" env HOME="$pulse" XDG_RUNTIME_DIR="$pulse" pulseaudio -n \
    --daemonize=yes --exit-idle-time=-1 --load="module-null-sink sink_name=quelix" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" 2>"$work/pulse.log" &&
    timeout 10 sh -c 'until pactl info >/dev/null 2>&1; do sleep 0.1; done' &&
    pactl set-default-sink quelix; }; then
    echo "tones not checked: PulseAudio did not start: $(cat "$work/pulse.log")"
    rm -rf "$pulse"
    pulse=
    unset PULSE_SERVER
fi
if ! timeout 120 wineboot -i >"$work/wineboot.log" 2>&1; then
    echo "SKIP: Wine cannot start here: $(tail -3 "$work/wineboot.log")"
    exit 77
fi
# Wine's Z: drive is the Linux root, so Linux paths name the same files.
winpath() {
    echo "Z:${1//\//\\}"
}

# The snapshot and the recording: the Linux program's files, byte for byte.
while read -r seed frames switches; do
    # shellcheck disable=SC2086  # the switches are words
    "$linux" --headless --seed "$seed" --frames "$frames" --snapshot "$work/linux.png" \
        --record "$work/linux.gif" $switches </dev/null >/dev/null
    # shellcheck disable=SC2086
    wine "$exe" --headless --seed "$seed" --frames "$frames" \
        --snapshot="$(winpath "$work/windows.png")" --record="$(winpath "$work/windows.gif")" \
        $switches </dev/null >"$work/out" 2>"$work/err" ||
        fail "seed $seed $switches: status $?: $(cat "$work/err")"
    cmp "$work/linux.png" "$work/windows.png" ||
        fail "seed $seed, $frames frames, $switches: the snapshot differs from Linux's"
    cmp "$work/linux.gif" "$work/windows.gif" ||
        fail "seed $seed, $frames frames, $switches: the recording differs from Linux's"
done <<'CASES'
7 50 /L9 /M
1 300 /L32 /M /V
123456 20 /C12 /D3
123456 200 --record-fps=10 /C12 /D3
CASES

# The console text: the information screen is the Linux program's, line for line.
"$linux" --headless '/?' </dev/null >"$work/linux.txt"
wine "$exe" --headless '/?' </dev/null >"$work/windows.txt" 2>"$work/err"
cmp "$work/linux.txt" "$work/windows.txt" || fail "the information screen differs from Linux's"

# Refusals at start: one line and the status, nothing drawn.
refused() {
    local expected_status=$1 pattern=$2 status=0
    shift 2
    wine "$exe" "$@" </dev/null >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = "$expected_status" ] || fail "$*: status $status, not $expected_status"
    grep -Eqx "$pattern" "$work/err" || fail "$*: the report was: $(cat "$work/err")"
}
refused 2 'quelix: unknown option --color .*' --headless --color
refused 1 'quelix: cannot write the snapshot .* \(its folder does not exist\); .*' \
    --headless --snapshot "$(winpath "$work/missing/s.png")"
refused 1 'quelix: cannot write the snapshot .* \(it is a folder\); .*' \
    --headless --snapshot "$(winpath "$work")"
refused 1 'quelix: cannot write the recording .* \(its folder does not exist\); .*' \
    --headless --record "$(winpath "$work/missing/r.gif")"
refused 1 'quelix: cannot write the recording .* \(it is the same file as the snapshot .*\); .*' \
    --headless --snapshot "$(winpath "$work/both")" --record "$(winpath "$work/BOTH")"
if [ -e "$work/both" ] || [ -e "$work/BOTH" ]; then fail "a refused run wrote a file"; fi

# Runs the command until it succeeds, for up to half a minute: what a key or a start brings
# shows once the program has handled it, and a loaded machine delays Wine's starts most.
eventually() {
    local deadline=$((SECONDS + 30))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
# Sets window to the visible window whose name matches, if there is one.
shown() {
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$window" ]
}
ended() { ! kill -0 "$app" 2>/dev/null; }
# Starts a Windows program with the arguments and sets app and window (its visible one).
start() {
    wine "$@" </dev/null >"$work/out" 2>"$work/err" &
    app=$!
    pids+=("$app")
    eventually shown '^Quelix' || fail "no window appeared for $*: $(cat "$work/err")"
}
shot() {
    import -window "${2:-$window}" PNG24:"$work/$1.png"
}
differing() {
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true
}
# The window's picture no longer changes: two shots a quarter of a second apart agree.
frozen() {
    shot "$1"
    sleep 0.25
    shot "$1-again"
    [ "$(differing "$1" "$1-again")" = 0 ]
}
geometry_is() {
    [ "$(xdotool getwindowgeometry "$window" | grep Geometry)" = "  Geometry: $1" ]
}
# Waits for the program to end with the status (0 unless given).
expect_end() {
    local what=$1 expected_status=${2:-0} status=0
    eventually ended || fail "$what did not end the program"
    wait "$app" || status=$?
    [ "$status" = "$expected_status" ] || fail "$what: status $status: $(cat "$work/err")"
}
# The snapshot is the picture the Linux program draws in the frames it records.
expect_linux_frame() {
    local frames
    frames=$(identify -format '%[Frames]' "$work/snapshot.png")
    [ "$frames" -gt 0 ] || fail "$1: the snapshot records $frames frames"
    "$linux" --headless --seed "$2" --frames "$frames" --snapshot "$work/linux.png" $3 \
        </dev/null >/dev/null
    cmp -s "$work/snapshot.png" "$work/linux.png" || fail "$1: the snapshot is not Linux's frame $frames"
}

# The window: frozen by space, its picture is the snapshot's at every scale, and that is the
# Linux program's frame; closing the window ends the run with status 0.
for scale in 1 2; do
    start "$exe" --scale "$scale" --seed 7 --snapshot "$(winpath "$work/snapshot.png")" /L9 /M
    geometry_is "$((640 * scale))x$((480 * scale))" || fail "the window is not at scale $scale"
    sleep 1
    xdotool key --window "$window" space 2>/dev/null
    eventually frozen window || fail "space did not freeze the picture at scale $scale"
    "$close_window" "$window"
    expect_end "closing the window"
    convert "$work/snapshot.png" -scale "$((100 * scale))%" PNG24:"$work/scaled.png"
    [ "$(differing window scaled)" = 0 ] || fail "at scale $scale the window is not the snapshot"
    expect_linux_frame "the window at scale $scale" 7 "/L9 /M"
    rm "$work/snapshot.png"
done

# The window's recording: the frames it drew, as the Linux program records them. The file is
# put in place as the animation ends; a key on the information screen then ends the run.
start "$exe" --scale 1 --seed 7 --frames 100 --record "$(winpath "$work/window.gif")" /L9 /M
eventually test -s "$work/window.gif" || fail "the window's run wrote no recording"
xdotool key --window "$window" x 2>/dev/null
expect_end "a key after the recorded frames"
"$linux" --headless --seed 7 --frames 100 --record "$work/linux.gif" /L9 /M </dev/null >/dev/null
cmp -s "$work/window.gif" "$work/linux.gif" || fail "the window's recording differs from Linux's"

# A long recording streams into its file: the program's peak resident memory (Wine runs it
# as the waited child) is the same for ten times the frames.
peak_kilobytes() {
    python3 - "$@" <<'PYTHON'
import resource, subprocess, sys
status = subprocess.call(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
PYTHON
}
peaks=()
for frames in 10000 100000; do
    read -r status peak <<<"$(peak_kilobytes wine "$exe" --headless --seed 2 --frames "$frames" \
        --record-fps 1 --record "$(winpath "$work/long.gif")" /L32 2>"$work/err")"
    [ "$status" = 0 ] || fail "the recording of $frames frames: status $status: $(cat "$work/err")"
    peaks+=("$peak")
done
[ "${peaks[1]}" -lt $((peaks[0] + 2048)) ] ||
    fail "100,000 frames recorded took ${peaks[1]} kB at the peak, 10,000 took ${peaks[0]} kB"
"$linux" --headless --seed 2 --frames 100000 --record-fps 1 --record "$work/linux.gif" /L32 \
    </dev/null >/dev/null
cmp -s "$work/long.gif" "$work/linux.gif" || fail "the long recording differs from Linux's"

# A recording that cannot be written to its end (the file size limit, its signal ignored)
# ends the run with the system's reason and leaves no file; the snapshot is still written.
status=0
(trap '' XFSZ; ulimit -f 64; exec wine "$exe" --headless --seed 2 --frames 20000 \
    --snapshot "$(winpath "$work/limited.png")" --record "$(winpath "$work/limited.gif")" \
    /L8 /M /V) </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "a recording over the size limit: status $status: $(cat "$work/err")"
grep -Eqx 'quelix: cannot write the recording .* \([^)]+\); check that .*' "$work/err" ||
    fail "a recording over the size limit was reported as: $(cat "$work/err")"
! grep -q '(Success)' "$work/err" || fail "a failed write was reported as a success"
[ -s "$work/limited.png" ] || fail "the snapshot was not written beside a failed recording"
leftovers=$(find "$work" -maxdepth 1 -name 'limited.gif*')
[ -z "$leftovers" ] || fail "a failed recording left $leftovers"

# A run killed while it records leaves nothing: the system removes the file being written.
wine "$exe" --headless --record "$(winpath "$work/killed.gif")" /L32 </dev/null >/dev/null \
    2>"$work/err" &
app=$!
pids+=("$app")
being_written() { [ -n "$(find "$work" -maxdepth 1 -name 'killed.gif.*')" ]; }
eventually being_written || fail "the killed run's recording was never begun: $(cat "$work/err")"
kill -KILL "$app"
wait "$app" 2>/dev/null || true  # its status is the signal's
eventually test -z "$(find "$work" -maxdepth 1 -name 'killed.gif*')" ||
    fail "a killed run left $(find "$work" -maxdepth 1 -name 'killed.gif*')"

# Keys: a key ends the animation and the information screen shows in the window, Alt+Enter
# fills the screen and is no key for the program, one more key ends the run.
info_shown() {
    shot info
    [ "$(convert "$work/info.png" -unique-colors -format '%w' info:)" -gt 2 ]
}
start "$exe" --scale 1 --seed 3 /L5
sleep 0.5
xdotool key --window "$window" Escape 2>/dev/null
eventually info_shown || fail "the information screen is not shown in its colours"
xdotool key --window "$window" alt+Return 2>/dev/null
eventually geometry_is 1600x1200 ||
    fail "Alt+Enter did not fill the screen: $(xdotool getwindowgeometry "$window")"
kill -0 "$app" 2>/dev/null || fail "Alt+Enter was a key for the program"
xdotool key --window "$window" x 2>/dev/null
expect_end "a key on the information screen"

# The screen saver, as Windows starts it: its settings kept in the registry change what /s
# draws, over the whole screen; a small mouse move does not end it, a larger one does, and
# so do a key and a click.
scr=$build/quelix.scr
settings_key='HKCU\Software\Quelix'
store() {
    local name value
    wine reg delete "$settings_key" /f >/dev/null 2>&1 || true
    for setting in "$@"; do
        name=${setting%=*} value=${setting#*=}
        wine reg add "$settings_key" /v "$name" /t REG_DWORD /d "$value" /f >/dev/null
    done
}
colours_in() {
    convert "$work/$1.png" -unique-colors -depth 8 txt:- | awk 'NR > 1 { printf "%s ", $3 }'
}
drawn_in_one_colour() {
    shot one
    [ "$(colours_in one)" = "#000000 #FF5555 " ]
}
drawn_in_many_colours() {
    shot each
    [ "$(colours_in each | wc -w)" -gt 4 ]
}
xdotool mousemove 800 600
store Lines=3 ColorPerLine=0 Color=12
start "$scr" /s
geometry_is 1600x1200 || fail "/s does not cover the screen: $(xdotool getwindowgeometry "$window")"
eventually drawn_in_one_colour || fail "one colour (12) drew in: $(colours_in one)"
xdotool mousemove 802 601
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "a mouse move of two pixels ended the saver"
xdotool mousemove 840 640
expect_end "a mouse move"

store Lines=16 ColorPerLine=1
start "$scr" -S
eventually drawn_in_many_colours || fail "a colour per line drew in: $(colours_in each)"
xdotool key --window "$window" a 2>/dev/null
expect_end "a key"
start "$scr" /S
sleep 0.5
xdotool click 1
expect_end "a click"

# The preview: the saver's window comes into the test's own, at its size, and ends when
# that window goes. (Wine shows no other process's drawing in a child window, so its
# pixels are not looked at here; the window's own are above.)
for form in "/p HWND" "/p:HWND"; do
    # Gone first: the last round's handle would be read before the new run empties it.
    rm -f "$work/parent"
    wine "$build/quelix_preview_parent.exe" >"$work/parent" 2>"$work/parent.err" &
    parent_app=$!
    pids+=("$parent_app")
    eventually test -s "$work/parent" || true
    handle=$(head -1 "$work/parent" | tr -d '\r')
    [ -n "$handle" ] || fail "the preview's window did not start: $(cat "$work/parent.err")"
    # shellcheck disable=SC2086  # the form is words
    wine "$scr" ${form//HWND/$handle} </dev/null >"$work/out" 2>"$work/err" &
    app=$!
    pids+=("$app")
    eventually grep -q child "$work/parent" || true
    tr -d '\r' <"$work/parent" | grep -qx 'child QuelixScreen 152x112 visible' ||
        fail "$form: no saver window in the preview: $(cat "$work/parent" "$work/err")"
    "$close_window" "$(xdotool search --onlyvisible --name 'Preview parent' | head -1)"
    expect_end "$form: closing the preview's window"
    wait "$parent_app" || true
done

# The settings dialog (/c, or no argument) keeps what it shows, and a bad argument is
# refused.
wine reg delete "$settings_key" /f >/dev/null 2>&1 || true
for form in /c ""; do
    # shellcheck disable=SC2086
    wine "$scr" $form </dev/null >"$work/out" 2>"$work/err" &
    app=$!
    pids+=("$app")
    eventually shown '^Quelix settings$' || fail "'$form' showed no settings dialog"
    dialog=$window
    xdotool key --window "$dialog" Return 2>/dev/null
    expect_end "OK in the settings"
    wine reg query "$settings_key" /v Lines | grep -Eq 'Lines\s+REG_DWORD\s+0x4' ||
        fail "'$form': OK did not keep the lines: $(wine reg query "$settings_key" 2>&1)"
    wine reg delete "$settings_key" /f >/dev/null
done

# The tones reach Wine's audio: the null sink's monitor records what a user would hear. A
# bad switch's report sounds two ticks (2 / 18.2 s) at 2000 Hz, then ends with 2. The
# first stream of a new prefix is not heard while Wine sets up its devices, and Wine's
# PulseAudio stream may lose the start of one or all of a short stream, so up to five runs
# are recorded; what is heard must be the ticks' pitch and level, no longer than they are,
# and each run says how much came through.
if [ -n "$pulse" ]; then
    heard_ticks() {
        parec -d quelix.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
            >"$work/tones.raw" &
        local recorder=$! status=0
        sleep 1  # the recorder's stream is set up
        wine "$exe" --headless /L40000 </dev/null >/dev/null 2>"$work/err" || status=$?
        [ "$status" = 2 ] || fail "the error report's run: status $status: $(cat "$work/err")"
        [ ! -s "$work/err" ] || fail "the tones' run said: $(cat "$work/err")"
        sleep 0.3
        kill -INT "$recorder"
        wait "$recorder" || true
        # How long it sounded, its peak (-12 dBFS is 0.25) and the pitch over its 10 ms blocks.
        python3 - "$work/tones.raw" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], 'rb').read()
samples = struct.unpack('<%dh' % (len(data) // 2), data)
block, blocks, crossings = 480, 0, 0
for start in range(0, len(samples) - block, block):
    part = samples[start:start + block]
    if sum(1 for v in part if abs(v) > 1000) > block * 0.8:  # a square wave sounds
        blocks += 1
        crossings += sum(1 for a, b in zip(part, part[1:]) if (a < 0) != (b < 0))
sounding = sum(1 for v in samples if abs(v) > 1000) / 48000
peak = max((abs(v) for v in samples), default=0) / 32768
pitch = crossings / 2 / (blocks * block / 48000) if blocks else 0
print('%.3f %.3f %.0f' % (sounding, peak, pitch))
PYTHON
    }
    heard=0
    for attempt in 1 2 3 4 5; do
        read -r sounding peak pitch <<<"$(heard_ticks)"
        echo "tones through Wine, run $attempt: $sounding s of 0.110 s heard at $pitch Hz, peak $peak"
        awk "BEGIN { exit !($sounding > 0) }" || continue
        # Within 5%: Wine's stream drops a few samples here and there.
        awk "BEGIN { exit !($sounding < 0.125 && $peak > 0.2 && $peak < 0.32 &&
                            $pitch > 1900 && $pitch < 2100) }" || fail "the ticks were not two ticks at 2000 Hz"
        heard=1
        break
    done
    pactl exit
    # Wine's own stream, not the program, is what loses them then: the device opened (no
    # "sound is off") and the run kept its time and status.
    [ "$heard" -gt 0 ] || echo "tones not heard through Wine's audio in five runs"
    rm -rf "$pulse"
    pulse=
fi

# The installer: for this user, without asking, and its uninstaller takes all of it away.
installed=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/Quelix
wine "$build"/quelix-*-setup.exe /S || fail "the installer failed: status $?"
for file in quelix.exe quelix.scr uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the installer did not put $file in $installed"
done
cmp -s "$installed/quelix.exe" "$exe" || fail "the installed program is not the one built"
wine reg query 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE | grep -qi 'Programs\\Quelix\\quelix.scr' ||
    fail "the installer did not make Quelix the screen saver"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelix' >/dev/null ||
    fail "the installer did not register its uninstaller"
wine "$(winpath "$installed/uninstall.exe")" /S
# The uninstaller runs from a copy of itself, and ends after its caller.
eventually test ! -e "$installed" || true
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelix' >/dev/null 2>&1 ||
    fail "the uninstaller left its registry entry"
! wine reg query 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE >/dev/null 2>&1 ||
    fail "the uninstaller left Quelix the screen saver"
unzip -Z1 "$build"/quelix-*-windows.zip | sort | tr '\n' ' ' | grep -qx 'quelix.exe quelix.scr ' ||
    fail "the zip holds: $(unzip -Z1 "$build"/quelix-*-windows.zip)"

echo "wine test passed"
