#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all (or the ones named on the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVALUNE_TESTS=OFF -DBREVALUNE_BENCH=ON >/dev/null
cmake --build build-bench
for program in build-bench/bench/*_bench; do
    name=$(basename "$program")
    if [[ $# -eq 0 ]] || [[ " $* " == *" $name "* ]]; then
        echo "== $name"
        "$program" --benchmark_min_time=0.2
    fi
done
