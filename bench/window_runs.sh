#!/usr/bin/env bash
# Run by bench.sh: each program given, in turn, ROUNDS times, each run under a fresh private
# Xvfb of the screen its line names (WIDTHxHEIGHTxDEPTH), so no run inherits another's server.
#   window_runs.sh cpu ROUNDS SECONDS 'NAME SCREEN COMMAND ARGUMENTS...'...
# after a second for start-up, reads from /proc the processor time of the program and of
# the X server over SECONDS (every thread's, to the nanosecond from schedstat), then the
# program's peak resident memory (VmHWM) and threads. Prints one line a run:
# NAME CPU_PERCENT X_PERCENT PEAK_KIB THREADS.
#   window_runs.sh map ROUNDS MAP_TIME 'NAME SCREEN COMMAND ARGUMENTS...'...
# times each start with MAP_TIME (bench's quelix_map_time), from the exec to the server
# mapping its first window. Prints one line a run: NAME map MS.
# COUNTED names further servers' processes (a sound server's) whose CPU joins the X
# server's. With PREVIEW=WIDTHxHEIGHT and SAVER_WINDOW (the tests' saver_window), each run's
# server first gets a window of that size, as a settings dialog's preview, and WINDOW in a
# command is its id.
set -euo pipefail
mode=$1 rounds=$2 how=$3
shift 3

source "$(dirname "$0")/../tests/blackbox/support.sh"
export SDL_VIDEODRIVER=x11

# mawk (Debian's awk) clamps printf's %d at 2^31 - 1, about 2.1 s in nanoseconds: the sum
# is printed with %.0f, which a double holds exactly to 2^53.
cpuNanoseconds() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat; done |
        awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}
statusField() {
    awk -v field="$2:" '$1 == field {print $2}' "/proc/$1/status"
}

# SCREEN COMMAND...: a fresh server, with the preview's window when there is one; sets
# servers (its and COUNTED's processes) and command, the command with WINDOW replaced.
serverFor() {
    startXvfb "$1"
    servers="$xvfbPid ${COUNTED:-}"
    shift
    command=("$@")
    [ -n "${PREVIEW:-}" ] || return 0
    rm -f "$work/client.in" "$work/client.out"
    mkfifo "$work/client.in"
    "$SAVER_WINDOW" "${PREVIEW%x*}" "${PREVIEW#*x}" <"$work/client.in" >"$work/client.out" \
        2>/dev/null &
    pids+=($!)
    exec 4>"$work/client.in"  # the client keeps its window while its input is open
    timeout 10 sh -c "until [ -s '$work/client.out' ]; do sleep 0.02; done"
    local window
    window=$(head -1 "$work/client.out")
    command=("${command[@]//WINDOW/$window}")
}
# Ends the run's server and its preview's client.
endServer() {
    exec 4>&-
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}

# NAME PID: fails unless the run's program is still running.
running() {
    grep -qs '^State:[[:space:]]*[^Z]' "/proc/$2/status" || fail "$1 ended before it was measured: ${command[*]}"
}
# NAME SCREEN COMMAND...: one run, measured.
measure() {
    local name=$1 pid start end programStart serverStart
    shift
    serverFor "$@"
    "${command[@]}" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep 1
    running "$name" "$pid"
    programStart=$(cpuNanoseconds "$pid")
    serverStart=$(cpuNanoseconds $servers)
    start=$(date +%s.%N)
    sleep "$how"
    running "$name" "$pid"
    local programEnd serverEnd peak threads
    programEnd=$(cpuNanoseconds "$pid")
    serverEnd=$(cpuNanoseconds $servers)
    end=$(date +%s.%N)
    peak=$(statusField "$pid" VmHWM)
    threads=$(statusField "$pid" Threads)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    endServer
    awk -v name="$name" -v p=$((programEnd - programStart)) -v x=$((serverEnd - serverStart)) \
        -v s="$start" -v e="$end" -v peak="$peak" -v threads="$threads" \
        'BEGIN { printf "%s %.3f %.3f %.0f %.0f\n", name, p / 1e7 / (e - s), x / 1e7 / (e - s), peak, threads }'
}

# NAME SCREEN COMMAND...: one start, timed to its window mapped.
timeMap() {
    local name=$1 ms
    shift
    serverFor "$@"
    ms=$("$how" "${command[@]}")
    endServer
    echo "$name map $ms"
}

case $mode in
    cpu) run=measure ;;
    map) run=timeMap ;;
    *) echo "window_runs.sh: the mode is cpu or map, not \"$mode\"" >&2; exit 2 ;;
esac
for _ in $(seq "$rounds"); do
    for program in "$@"; do
        # shellcheck disable=SC2086  # each is a name, a screen and a command, split at spaces
        "$run" $program
    done
done
