#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for the same number of seconds and
# prints the executions of each. Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS
# Each target keeps its corpus in BUILD_DIR/fuzz-corpus/<target>, seeded from tests/fixtures;
# a finding is saved as BUILD_DIR/fuzz-findings/<target>-crash-... (or leak-, timeout-, oom-).
set -uo pipefail
build=$1
seconds=$2
repo=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$repo/tests/fixtures
# The G-code fixtures seed the scan and the conversion; the profile fixtures seed the store.
gcode_seeds=("$fixtures/analysis" "$fixtures/core" "$fixtures/ui")
declare -A seeds=(
    [conversion]="${gcode_seeds[*]}"
    [moverule]="${gcode_seeds[*]}"
    [sourcescan]="${gcode_seeds[*]}"
    [profilestore]="$fixtures/profiles"
    [preview]="$fixtures/preview"
)

mkdir -p "$build/fuzz-findings"
# Leaks are looked for after every input; one within Qt's own start-up is not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$repo/tests/sanitizers/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# Stacks of a finding with names and lines, where clang's symbolizer is installed.
for symbolizer in /usr/lib/llvm-14/bin/llvm-symbolizer "$(command -v llvm-symbolizer)"; do
    [ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer} && break
done
# The temporary homes of the targets: in memory where there is such a folder.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}

pids=()
for target in "${!seeds[@]}"; do
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus"
    # shellcheck disable=SC2086 # the seed folders are a list
    "$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
        "$corpus" ${seeds[$target]} >"$build/fuzz-$target.log" 2>&1 &
    pids+=("$!:$target")
done

failed=0
for entry in "${pids[@]}"; do
    pid=${entry%%:*}
    target=${entry#*:}
    if wait "$pid"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$target.log")
        echo "fuzz-$target: ${runs:-?} executions in ${seconds}s, no finding"
    else
        failed=1
        echo "fuzz-$target: FINDING, see $build/fuzz-$target.log and $build/fuzz-findings/"
        grep -E -m 5 'ERROR|runtime error|fuzz finding|Test unit written' "$build/fuzz-$target.log"
    fi
done
exit $failed
