#!/usr/bin/env bash
# Run by bench.sh: each program given, in turn, ROUNDS times, under a private Xvfb. For each run,
# after a second for start-up, it reads from /proc the processor time of the program and of
# the X server over SECONDS (every thread's, to the nanosecond from schedstat), then the
# program's peak resident memory (VmHWM) and threads.
# Prints one line a run: NAME CPU_PERCENT X_PERCENT PEAK_KIB THREADS; then, unless MAP_TIME
# is -, one line a program: NAME map MS, the best time from its start to its window mapped.
#   window_runs.sh ROUNDS SECONDS MAP_TIME 'NAME COMMAND ARGUMENTS...'...
# SCREEN sets the server's screen (1600x1200x24 by default); COUNTED names further servers'
# processes (a sound server's) whose CPU joins the X server's. With PREVIEW=WIDTHxHEIGHT and
# SAVER_WINDOW (the tests' saver_window), a window of that size is opened first, as a
# settings dialog's preview, and WINDOW in a command is its id.
set -euo pipefail
rounds=$1 seconds=$2 map_time=$3
shift 3

source "$(dirname "$0")/../tests/blackbox/support.sh"
startXvfb "${SCREEN:-1600x1200x24}"
servers="$xvfbPid ${COUNTED:-}"
if [ -n "${PREVIEW:-}" ]; then
    mkfifo "$work/client.in"
    "$SAVER_WINDOW" "${PREVIEW%x*}" "${PREVIEW#*x}" <"$work/client.in" >"$work/client.out" \
        2>/dev/null &
    pids+=($!)
    exec 4>"$work/client.in"  # the client keeps its window while its input is open
    timeout 10 sh -c "until [ -s '$work/client.out' ]; do sleep 0.02; done"
    window=$(head -1 "$work/client.out")
    commands=()
    for program in "$@"; do commands+=("${program//WINDOW/$window}"); done
    set -- "${commands[@]}"
fi
export SDL_VIDEODRIVER=x11

cpuNanoseconds() {
    local pid
    for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat; done |
        awk '{ sum += $1 } END { printf "%d\n", sum }'
}
statusField() {
    awk -v field="$2:" '$1 == field {print $2}' "/proc/$1/status"
}

# NAME COMMAND...: one run, measured.
measure() {
    local name=$1 pid start end programStart serverStart
    shift
    "$@" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep 1
    programStart=$(cpuNanoseconds "$pid")
    serverStart=$(cpuNanoseconds $servers)
    start=$(date +%s.%N)
    sleep "$seconds"
    local programEnd serverEnd peak threads
    programEnd=$(cpuNanoseconds "$pid")
    serverEnd=$(cpuNanoseconds $servers)
    end=$(date +%s.%N)
    peak=$(statusField "$pid" VmHWM)
    threads=$(statusField "$pid" Threads)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v name="$name" -v p=$((programEnd - programStart)) -v x=$((serverEnd - serverStart)) \
        -v s="$start" -v e="$end" -v peak="$peak" -v threads="$threads" \
        'BEGIN { printf "%s %.3f %.3f %d %d\n", name, p / 1e7 / (e - s), x / 1e7 / (e - s), peak, threads }'
    sleep 0.5  # the server settles after the program's end
}

for _ in $(seq "$rounds"); do
    for program in "$@"; do
        # shellcheck disable=SC2086  # each is a name and a command, split at spaces
        measure $program
    done
done
[ "$map_time" != - ] || exit 0
for program in "$@"; do
    read -r name command <<<"$program"
    # shellcheck disable=SC2086
    echo "$name map $("$map_time" 5 $command)"
done
