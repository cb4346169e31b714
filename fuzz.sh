#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for SECONDS (default
# 60), starting from the corpus kept in tests/fuzz/corpus/NAME/. What a run finds new stays
# in build-fuzz/corpus/NAME/; a crashing input is left in build-fuzz/ and fails the run.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")" && pwd)
QUELIX_TESTS=1 source "$root/scripts/setup.sh"  # the packages, clang among them
build="$root/build-fuzz"
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
        -DQUELIX_FUZZ=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" --parallel >&2
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
for name in $(cat fuzz_targets.txt | tr ';' ' '); do
    mkdir -p "corpus/$name"
    echo "== ${name}_fuzz for $seconds s" >&2
    "./tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "corpus/$name" "$root/tests/fuzz/corpus/$name" 2>"$name.log" ||
        { tail -40 "$name.log" >&2; exit 1; }
    grep -E '^stat::number_of_executed_units|^Done' "$name.log" >&2
done
