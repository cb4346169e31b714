#!/usr/bin/env bash
# The tones through a real sound server, as a desktop user hears them: a private PulseAudio,
# then PipeWire's PulseAudio server where it starts, with a null sink, run as an ordinary
# user, its monitor recorded with parec. A run of the program is compared with the same run
# written to a file in its place (QUELIX_AUDIOFILE), and the tone player's known schedule
# with what was heard.
# Prints the figures. Skipped (77) without the servers' packages.
#
#   sound_server_test.sh QUELIX TONE_PLAYER [--figures]
# With --figures: the figures alone, for the benchmarks, whether they pass or not.
set -euo pipefail
quelix=$1
player=$2
figuresOnly=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ "${QUELIX_SANITIZED:-0}" = 1 ]; then
    echo "under the sanitizers the program's audio callbacks fall behind real time"
    exit 77
fi
for tool in pulseaudio pactl parec python3; do
    command -v "$tool" >/dev/null || {
        echo "$tool is not installed (scripts/setup.sh installs it)"
        exit 77
    }
done

# The servers run as nobody when this runs as root, and nobody must reach the test's folder:
# under a private TMPDIR that other users may not enter, it is made in /tmp instead.
base=${TMPDIR:-/tmp}
[ "$(id -u)" != 0 ] || setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$base" || base=/tmp
work=$(mktemp -d -p "$base")
chmod 755 "$work"
servers=()
cleanup() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The servers refuse to run as root; the program runs as the same ordinary user.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
run() {
    exec "${as_user[@]}" env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/run" PATH=/usr/bin:/bin \
        "$@"
}
# The servers run as a desktop runs them, their audio threads at a real-time priority (rtkit
# or Debian's limits for PipeWire's users grant it): without it, the other programs of a
# loaded machine keep a server from its deadlines, heard as gaps and late tones. Run as
# root, the servers' user is given the capability to raise it.
serve() {
    [ ${#as_user[@]} = 0 ] || as_user+=(--inh-caps=+sys_nice --ambient-caps=+sys_nice)
    run "$@"
}
# The recorders take each piece as it comes, at a real-time priority where it may be had (as
# root): a reader that a loaded machine keeps waiting loses samples or times them late.
promptly() {
    chrt -f -p 10 "$BASHPID" 2>/dev/null || true
}
fresh() {
    rm -rf "$work/home" "$work/run"
    mkdir -m 700 "$work/home" "$work/run"
    [ "$(id -u)" != 0 ] || chown 65534:65534 "$work/home" "$work/run"
}

command=(--headless --seed 4 --frames 3000 --speed max /L32 /N1000)
# The same run with its samples written to a pipe in place of the server, into
# $work/disk.raw, when its blocks arrived beside.
diskRun() {
    rm -f "$work/disk.pipe"
    mkfifo "$work/disk.pipe"
    (promptly; exec python3 "$here/record.py" "$work/disk.raw" "$work/disk.arrivals" 4) \
        <"$work/disk.pipe" &
    QUELIX_AUDIOFILE="$work/disk.pipe" "$quelix" "${command[@]}" \
        </dev/null >/dev/null 2>&1
    wait $!
}

status=0
# Records the server's null sink while "$@" plays, into $work/NAME.raw and its arrivals.
recorded() {
    local name=$1 recorder parec
    shift
    rm -f "$work/pipe"
    mkfifo "$work/pipe"
    (promptly; exec python3 "$here/record.py" "$work/$name.raw" "$work/$name.arrivals" 2) \
        <"$work/pipe" &
    recorder=$!
    (promptly; run parec -d s.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=20) \
        >"$work/pipe" &
    parec=$!
    sleep 0.5
    local ran=0
    (run "$@") </dev/null >"$work/$name.out" 2>"$work/$name.err" || ran=$?
    sleep 0.3
    kill -INT "$parec"
    wait "$parec" "$recorder" || true
    [ "$ran" = 0 ] || { echo "  FAIL: $* ended with $ran"; return 1; }
    [ ! -s "$work/$name.err" ] || { echo "  FAIL: $* said: $(cat "$work/$name.err")"; return 1; }
}
# One round on a server: the program's run, then the player's with the sink idle and with
# it already playing. Fails when any figure is off.
round() {
    local server=$1 failed=0
    echo "$server: $quelix ${command[*]}"
    diskRun
    recorded program "$quelix" "${command[@]}" || failed=1
    python3 "$here/check.py" program "$work/program.raw" "$work/disk.raw" "$work/disk.arrivals" |
        sed 's/^/  /' || failed=1
    echo "$server: a known schedule of 60 tones with gaps, pauses and changes of pitch, the sink idle"
    recorded schedule "$player" || failed=1
    python3 "$here/check.py" schedule "$work/schedule.raw" "$work/schedule.arrivals" \
        "$work/schedule.out" | sed 's/^/  /' || failed=1
    # A desktop's sink is often playing already: silence keeps this one running.
    echo "$server: the same schedule, the sink already playing"
    (run pacat --playback --raw --format=s16le --rate=48000 --channels=1 --latency-msec=100 \
        /dev/zero) &
    local keeper=$!
    sleep 0.5
    recorded schedule "$player" || failed=1
    kill "$keeper"
    wait "$keeper" 2>/dev/null || true
    python3 "$here/check.py" schedule "$work/schedule.raw" "$work/schedule.arrivals" \
        "$work/schedule.out" | sed 's/^/  /' || failed=1
    return $failed
}
# The machine is shared: a server that ran dry while another program had the processors
# is heard as a gap or a late tone. A fault of the program shows in every round; up to
# three rounds are run and one that passes whole is enough.
measure() {
    local attempt
    for attempt in 1 2 3; do
        round "$1" && return 0
        [ -n "$figuresOnly" ] && return 0
        echo "$1: round $attempt failed"
    done
    status=1
}

# A private PulseAudio: a null sink as the default, the native protocol on a socket of the
# user's own.
fresh
(serve pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    --load="module-null-sink sink_name=s" --load=module-native-protocol-unix) \
    2>"$work/pulseaudio.log" &
servers+=($!)
ready() {
    for _ in $(seq 100); do
        (run pactl info) >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    return 1
}
ready || { echo "FAIL: PulseAudio did not start"; cat "$work/pulseaudio.log"; exit 1; }
(run pactl set-default-sink s)
measure PulseAudio

# A server that stalls (stopped here by a signal) holds no run's end: SIGTERM ends a run
# that plays, its outputs whole, within 2 s, where a close that waited for the server would
# wait as long as the server is stopped. The outputs go where the run's user may write.
stalled() {
    local run ended=0 started elapsed
    local outputs=$work/home
    (run "$quelix" --headless --seed 4 --snapshot "$outputs/stalled.png" \
        --record "$outputs/stalled.gif" /L32 /N1000) </dev/null >/dev/null 2>"$work/stalled.err" &
    run=$!
    for _ in $(seq 200); do  # playing: its stream is on the sink
        [ -n "$( (run pactl list short sink-inputs) 2>/dev/null)" ] && break
        sleep 0.05
    done
    kill -STOP "${servers[0]}"
    started=$(date +%s%N)
    kill -TERM "$run"
    for _ in $(seq 200); do
        kill -0 "$run" 2>/dev/null || break
        sleep 0.01
    done
    elapsed=$((($(date +%s%N) - started) / 1000000))
    kill -CONT "${servers[0]}"
    wait "$run" || ended=$?
    echo "PulseAudio stalled: SIGTERM ended the run in $elapsed ms, status $ended"
    [ "$elapsed" -lt 2000 ] || { echo "  FAIL: the end waited for the stalled server"; return 1; }
    [ "$ended" = 143 ] || { echo "  FAIL: status $ended: $(cat "$work/stalled.err")"; return 1; }
    [ ! -s "$work/stalled.err" ] || { echo "  FAIL: it said $(cat "$work/stalled.err")"; return 1; }
    [ -s "$outputs/stalled.png" ] && [ -s "$outputs/stalled.gif" ] ||
        { echo "  FAIL: the outputs were not written"; return 1; }
}
# Stalled before the run's first tone, the server holds the run no more than 2 s: it keeps
# its tones' time silent, where an open that waited for the server would wait as long.
stalledAtOpen() {
    local started elapsed ended=0
    kill -STOP "${servers[0]}"
    started=$(date +%s%N)
    (run timeout 60 "$quelix" --headless --seed 4 --frames 3000 /L32 /N1000) </dev/null \
        >/dev/null 2>"$work/open.err" || ended=$?
    elapsed=$((($(date +%s%N) - started) / 1000000))
    kill -CONT "${servers[0]}"
    echo "PulseAudio stalled before the first tone: the run took $elapsed ms, status $ended"
    [ "$ended" = 0 ] || { echo "  FAIL: status $ended"; return 1; }
    # The disk run's tone time, and the open's bound, with room for a loaded machine.
    [ "$elapsed" -lt 15000 ] || { echo "  FAIL: the open waited for the stalled server"; return 1; }
    grep -q '^quelix: sound is off (the sound server did not answer' "$work/open.err" ||
        { echo "  FAIL: it said $(cat "$work/open.err")"; return 1; }
}
[ -n "$figuresOnly" ] || { stalled && stalledAtOpen; } || status=1
kill "${servers[@]}"
wait "${servers[@]}" 2>/dev/null || true
servers=()

# PipeWire with its session manager and its PulseAudio server, on a session bus of their
# own, the null sink made through the PulseAudio protocol.
if ! command -v pipewire-pulse >/dev/null || ! command -v wireplumber >/dev/null ||
    ! command -v dbus-run-session >/dev/null; then
    echo "PipeWire: not measured, pipewire-pulse, wireplumber or dbus-run-session is missing"
    exit $status
fi
fresh
# Ended by its process id, it ends the servers; the bus ends with it.
cat >"$work/pipewire.sh" <<'END'
#!/bin/sh
pipewire & servers=$!
sleep 0.5
wireplumber & servers="$servers $!"
pipewire-pulse & servers="$servers $!"
trap 'kill $servers' TERM
echo $$ >"$XDG_RUNTIME_DIR/servers.pid"
wait
wait
END
chmod 755 "$work/pipewire.sh"
(serve dbus-run-session -- "$work/pipewire.sh") >"$work/pipewire.log" 2>&1 &
for _ in $(seq 100); do
    [ -s "$work/run/servers.pid" ] && break
    sleep 0.05
done
servers+=("$(cat "$work/run/servers.pid")")
if ready && (run pactl load-module module-null-sink sink_name=s) >/dev/null &&
    sleep 0.5 && (run pactl set-default-sink s); then
    measure PipeWire
else
    echo "PipeWire: not measured, its PulseAudio server did not start:"
    tail -5 "$work/pipewire.log"
fi
exit $status
