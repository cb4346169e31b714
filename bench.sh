#!/usr/bin/env bash
# Builds Quelix and runs its benchmarks, then prints one table: the machine, and each
# figure beside its reference from the same run, with its target met or not.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
source "$root/scripts/setup.sh"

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
# The window: presentation of one frame and of a frame where a few lines changed, and the
# CPU and peak memory of a 10 s window run under Xvfb beside a peer screen saver. To come.
echo "window presentation, one frame / a few lines changed      not measured yet"
echo "window at the default pace, scale 2: CPU vs a peer saver  not measured yet"
echo "window peak memory (< 24 MB)                              not measured yet"
