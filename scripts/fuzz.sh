#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer included) in
# build-fuzz and runs each one for SECONDS (default 60) from its seed corpus in tests/fuzz/corpus/<target>.
# The saved crash inputs of tests/fuzz/regressions/<target> are replayed first. New inputs that reach new
# code go to build-fuzz/corpus/<target>, crashes to build-fuzz/crashes/. Exit status 1 when a target fails.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   (targets: xml settings language project inspect replay update_device update_answer version)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xml settings language project inspect replay update_device update_answer version)
build=build-fuzz
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLAN_FUZZ=ON -DQUILLAN_BUILD_TESTS=OFF -DQUILLAN_BUILD_BENCH=OFF -DQUILLAN_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/crashes"
# The settings and project targets write their input to files: keep those in memory where possible.
scratch=$(mktemp -d /dev/shm/quillan-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
failed=()
for target in "${targets[@]}"; do
    program="$build/bin/fuzz_$target"
    corpus="$build/corpus/$target"
    log="$build/fuzz_$target.log"
    mkdir -p "$corpus"
    regressions=(tests/fuzz/regressions/"$target"/*)
    if [ -e "${regressions[0]}" ]; then
        if ! "$program" -runs=1 "${regressions[@]}" >"$log" 2>&1; then
            echo "== fuzz_$target: a saved regression input fails (log: $log)"
            tail -n 30 "$log"
            failed+=("$target")
            continue
        fi
    fi
    # -timeout turns an input that takes a minute (quadratic time, a hang) into a failure as well; it is
    # set far above the slowest input under the sanitizers on a busy machine.
    if "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/${target}-" "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
        echo "== fuzz_$target: $runs executions in ${seconds}s, no crash"
    else
        echo "== fuzz_$target: FAILED (log: $log)"
        grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -n 10 || tail -n 30 "$log"
        failed+=("$target")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that failed: ${failed[*]}"
    exit 1
fi
