#!/usr/bin/env bash
# Builds Quelix and runs its benchmarks, then prints one table: the machine, and each
# figure beside its reference from the same run, with its target met or not.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
QUELIX_TESTS=1 source "$root/scripts/setup.sh"  # the benchmarks and Xvfb too

# Today's program, for the headless comparisons: the last commit whose drawLine divided
# at every pixel, built once into build/today.
todayCommit=7270575d98929f6fccd2b93f0a5c39217c85a88e
today="$root/build/today"
if [ ! -x "$today/build/quelix" ]; then
    echo "Building today's program ($todayCommit) for the comparison" >&2
    rm -rf "$today"
    mkdir -p "$today/src"
    git -C "$root" archive "$todayCommit" | tar -x -C "$today/src"
    cmake -S "$today/src" -B "$today/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF >&2
    cmake --build "$today/build" --target quelix >&2
fi

details="$root/build/bench_details.txt"
echo "Running the benchmarks (about two minutes; the full report goes to $details)" >&2
table=$(QUELIX_BASELINE="$today/build/quelix" "$root/build/bench/quelix_draw_bench" \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 2>"$details")

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "Machine: $cpu, $(nproc) cores, $(uname -sr)"
echo "Each figure is the best of 5 rounds. textbook: a per-pixel Bresenham line with a bounds"
echo "check at every pixel; today: drawLine as it was, dividing at every pixel (in process for"
echo "lines and frames, the program built from $todayCommit for headless runs)."
echo
echo "$table"
echo
# The recording of the growth run: its size beside what gifsicle -O3 makes of it (target
# within 1.25x), and its processor time beside the same run unrecorded.
recorded="$root/build/bench_growth"
mkdir -p "$recorded"
growth=(--headless --seed 5 --frames 20000 /L6 /M /V)
cpuSeconds() {
    local self=$BASHPID start end  # this shell, whose children's time includes the run's
    start=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$self/stat")
    "$@" </dev/null >/dev/null
    end=$(awk '{print $14 + $15 + $16 + $17}' "/proc/$self/stat")
    echo "scale=2; ($end - $start) / $(getconf CLK_TCK)" | bc
}
plainSeconds=$(cpuSeconds "$root/build/quelix" "${growth[@]}")
recordSeconds=$(cpuSeconds "$root/build/quelix" "${growth[@]}" --record "$recorded/growth.gif")
gifsicle -O3 "$recorded/growth.gif" -o "$recorded/optimised.gif" 2>/dev/null
gifBytes=$(stat -c %s "$recorded/growth.gif")
optimisedBytes=$(stat -c %s "$recorded/optimised.gif")
printf '%-58s%s\n' "recording of the growth run vs gifsicle -O3 (<= 1.25x)" \
    "$gifBytes vs $optimisedBytes bytes, $(echo "scale=3; $gifBytes / $optimisedBytes" | bc)x"
printf '%-58s%s\n' "recording's processor time vs the run without it" \
    "${recordSeconds} s vs ${plainSeconds} s"
# The window under a private Xvfb: the CPU of the program and of the X server, peak memory
# and the time to a mapped window, beside the qix hack of xscreensaver in the same run.
qix=/usr/libexec/xscreensaver/qix
if [ ! -x "$qix" ]; then
    echo "Installing xscreensaver-data-extra for the peer screen saver" >&2
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        xscreensaver-data-extra >&2
fi
echo "Running the window beside qix under Xvfb (about 80 seconds)" >&2
runs=$(xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$root/bench/window_runs.sh" 3 10 \
    "$root/build/bench/quelix_map_time" "$root/build/quelix" "$qix")
echo "$runs" >>"$details"
echo
echo "The window at its default pace at scale 2 under Xvfb, beside qix (xscreensaver) at its"
echo "defaults: the median of 3 rounds of 10 s, each after a second of start-up; CPU in % of"
echo "one core from /proc/PID/stat, peak memory VmHWM."
echo "$runs" | awk '
    function median(name, column,   n, i, j, v, t) {
        n = 0
        for (i = 1; i <= rows; ++i) if (who[i] == name) v[++n] = value[i, column]
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    $2 == "map" { map[$1] = $3; next }
    { ++rows; who[rows] = $1; for (c = 2; c <= 5; ++c) value[rows, c] = $c; value[rows, 6] = $2 + $3 }
    function row(measure, mine, peer, target, result) {
        line = sprintf("%-46s %-9s %-9s %-10s %s", measure, mine, peer, target, result)
        sub(/ +$/, "", line)
        print line
    }
    END {
        mineCpu = median("quelix", 6); peerCpu = median("qix", 6)
        mineMb = median("quelix", 4) * 1.024 / 1000; peerMb = median("qix", 4) * 1.024 / 1000
        row("measure", "quelix", "qix", "target", "result")
        row("program + X server CPU, %", sprintf("%.2f", mineCpu), sprintf("%.2f", peerCpu),
            "<= qix", mineCpu <= peerCpu ? "met" : "NOT MET")
        row("  the program, %", sprintf("%.2f", median("quelix", 2)), sprintf("%.2f", median("qix", 2)), "", "")
        row("  the X server, %", sprintf("%.2f", median("quelix", 3)), sprintf("%.2f", median("qix", 3)), "", "")
        row("peak memory, MB", sprintf("%.1f", mineMb), sprintf("%.1f", peerMb), "< 24",
            mineMb < 24 ? "met" : "NOT MET")
        row("threads", median("quelix", 5), median("qix", 5), "few", median("quelix", 5) <= 2 ? "met" : "NOT MET")
        row("start to a mapped window, ms", map["quelix"], map["qix"], "< 40",
            map["quelix"] < 40 ? "met" : "NOT MET")
    }'
