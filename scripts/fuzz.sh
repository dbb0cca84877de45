#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (every library instrumented for coverage, with the
# address and undefined-behaviour sanitizers) into build-fuzz/, runs each for SECONDS, several at once,
# and prints each target's coverage as libFuzzer last reported it. Findings and the grown corpora stay
# in build-fuzz/fuzz-out/<target>/.
#
#   scripts/fuzz.sh SECONDS [TARGET ...]      (targets: server game texts ...; default all)
#   BREVALUNE_FUZZ_JOBS=N                     targets run at once (default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh SECONDS [TARGET ...]" >&2
    exit 2
fi
seconds=$1
shift
jobs=${BREVALUNE_FUZZ_JOBS:-6}
scripts/setup.sh
clang=$(command -v clang++ || command -v clang++-14)
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_COMPILER="$clang" -DBREVALUNE_SANITIZE=ON -DBREVALUNE_FUZZ=ON \
    -DBREVALUNE_TESTS=OFF -DBREVALUNE_BENCH=OFF "${launcher[@]}" >/dev/null
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < <(sed -n 's/^brevalune_fuzz_target(\([a-z]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
fi
cmake --build build-fuzz -j "$jobs" --target datafiles "${targets[@]/%/_fuzz}"

export QT_QPA_PLATFORM=offscreen
# The targets' scratch folders: libFuzzer ends a run without the exit handlers that remove them.
export TMPDIR=$PWD/build-fuzz/fuzz-out/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One target: its corpus starts from the built data files it reads (tests/fuzz/CMakeLists.txt writes
# them, with its dictionary, into <target>.args).
run_target() {
    local name=$1 out=build-fuzz/fuzz-out/$1
    local program=build-fuzz/tests/fuzz/${name}_fuzz
    mkdir -p "$out/corpus" "$out/findings"
    local args seeds
    args=$(sed -n 1p "$program.args" | tr ';' ' ')
    seeds=$(sed -n 2p "$program.args" | tr ';' ' ')
    for seed in $seeds; do cp -f "$seed" "$out/corpus/"; done
    # shellcheck disable=SC2086
    "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$out/findings/" $args "$out/corpus" >"$out/log" 2>&1 || echo "fault" >"$out/status"
}

rm -f build-fuzz/fuzz-out/*/status
running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-18s %10s %10s %12s  %s\n' target edges features inputs result
for name in "${targets[@]}"; do
    log=build-fuzz/fuzz-out/$name/log
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    edges=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    features=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    result=clean
    if [[ -e build-fuzz/fuzz-out/$name/status ]]; then
        result="FAULT: see $log and build-fuzz/fuzz-out/$name/findings/"
        status=1
    fi
    printf '%-18s %10s %10s %12s  %s\n' "$name" "${edges:-?}" "${features:-?}" "${inputs:-?}" "$result"
done
exit $status
