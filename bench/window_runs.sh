#!/usr/bin/env bash
# Run by bench.sh inside xvfb-run: the Quelix window at its default pace at scale 2 and the
# qix hack of xscreensaver at its defaults, in turn, ROUNDS times each. For each run, after
# a second for start-up, it reads from /proc the processor time of the program and of the
# X server over SECONDS, then the program's peak resident memory (VmHWM) and threads.
# Prints one line a run: NAME CPU_PERCENT X_PERCENT PEAK_KIB THREADS; then one line a
# program: NAME map MS, the best time from its start to its window mapped.
#   window_runs.sh ROUNDS SECONDS MAP_TIME QUELIX QIX
set -euo pipefail
rounds=$1 seconds=$2 map_time=$3 quelix=$4 qix=$5

# xvfb-run starts the server and this script from the same shell.
server=$(pgrep -P "$PPID" -x Xvfb)
[ -n "$server" ] || { echo "window_runs.sh: no Xvfb beside this script" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

cpuTicks() {
    awk '{print $14 + $15}' "/proc/$1/stat"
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
    programStart=$(cpuTicks "$pid")
    serverStart=$(cpuTicks "$server")
    start=$(date +%s.%N)
    sleep "$seconds"
    local programEnd serverEnd peak threads
    programEnd=$(cpuTicks "$pid")
    serverEnd=$(cpuTicks "$server")
    end=$(date +%s.%N)
    peak=$(statusField "$pid" VmHWM)
    threads=$(statusField "$pid" Threads)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v name="$name" -v p=$((programEnd - programStart)) -v x=$((serverEnd - serverStart)) \
        -v t="$ticks" -v s="$start" -v e="$end" -v peak="$peak" -v threads="$threads" \
        'BEGIN { printf "%s %.3f %.3f %d %d\n", name, 100 * p / t / (e - s), 100 * x / t / (e - s), peak, threads }'
    sleep 0.5  # the server settles after the program's end
}

for _ in $(seq "$rounds"); do
    measure quelix "$quelix" --scale 2 --seed 1
    measure qix "$qix" -window
done
echo "quelix map $("$map_time" 5 "$quelix" --scale 2 --seed 1)"
echo "qix map $("$map_time" 5 "$qix" -window)"
