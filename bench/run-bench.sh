#!/usr/bin/env bash
# Times zelvatrin-cli against two plain copies of the same file, on all the
# CPUs the benchmark may use, on two of them and on one, and measures its memory, the scan and the
# progress signals; with valgrind, it counts the instructions of a conversion on one CPU. Prints a
# table; bench/README.md explains it.
#   bench/run-bench.sh BUILD_DIR        (ROUNDS=n sets the number of alternating rounds, default 5)
set -euo pipefail
shopt -s inherit_errexit

build=${1:?usage: run-bench.sh BUILD_DIR}
build=$(cd "$build" && pwd)
rounds=${ROUNDS:-5}
cli=$build/zelvatrin-cli
generate=$build/bench/zelvatrin-benchgen
probe=$build/bench/zelvatrin-benchprobe
previewprobe=$build/bench/zelvatrin-previewprobe
for tool in "$cli" "$generate" "$probe" "$previewprobe"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (make bench does)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zelvatrin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# A home of its own, so the configuration folder and its lock never touch real documents.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME/Documents"

need_gb=8
free_gb=$(df -Pk "$work" | awk 'NR == 2 { print int($4 / 1048576) }')
if [ "$free_gb" -lt "$need_gb" ]; then
    echo "only $free_gb GB free in $work; the benchmark needs about $need_gb GB (set TMPDIR elsewhere)" >&2
    exit 1
fi

# Tools the benchmark uses but the program does not need; installed only when we may.
install_package() {
    [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1 || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" >/dev/null 2>&1 \
        || { apt-get update -q >/dev/null 2>&1 \
             && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" >/dev/null 2>&1; }
}
[ -x /usr/bin/time ] || install_package time || true
have_time=$([ -x /usr/bin/time ] && echo yes || echo no)

now_ns() { date +%s%N; }
# Milliseconds that a command takes; the disk is synced before, so no earlier write is paid for.
time_ms() {
    sync
    local start end
    start=$(now_ns)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    end=$(now_ns)
    echo $(( (end - start) / 1000000 ))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
two_copies() { cp "$1" "$2" && cp "$2" "$3"; }
# The two-core rows run on the first two CPUs the benchmark may use.
two_cpus=$(taskset -pc $$ 2>/dev/null | awk -F': ' '{ print $2 }' | tr ',' '\n' \
    | awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }' | head -n 2 | paste -sd,)
on_two() { taskset -c "$two_cpus" "$@"; }
one_cpu=${two_cpus%%,*}
on_one() { taskset -c "$one_cpu" "$@"; }
# Peak memory in kB of a conversion of $1, the command before it (taskset, or nothing) first.
peak_kb() {
    local input=$1
    shift
    "$@" /usr/bin/time -v -o "$work/time.txt" "$cli" --quiet "$input" >/dev/null 2>&1 \
        || { echo "failed: zelvatrin-cli $input" >&2; return 1; }
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt"
}
remove_conversion() { rm -f "$(dirname "$1")/ZV_$(basename "$1")" "$HOME/Documents/Zelvatrin/TEMP_GCODE"; }

echo "Generating inputs in $work ..." >&2
input=$work/bench200.gcode
"$generate" "$input" 200 1
"$cli" --quiet "$input" # first use creates the configuration folder; also warms the caches

echo "Timing $rounds alternating rounds (all CPUs, then CPUs $two_cpus, then CPU $one_cpu) ..." >&2
conversions=() copies=() conversions2=() copies2=() conversions1=() copies1=()
for _ in $(seq "$rounds"); do
    conversions+=("$(time_ms "$cli" --quiet "$input")")
    rm -f "$work/copy1" "$work/copy2"
    copies+=("$(time_ms two_copies "$input" "$work/copy1" "$work/copy2")")
    rm -f "$work/copy1" "$work/copy2"
    conversions2+=("$(time_ms on_two "$cli" --quiet "$input")")
    copies2+=("$(time_ms on_two bash -c 'cp "$1" "$2" && cp "$2" "$3"' copies "$input" "$work/copy1" "$work/copy2")")
    rm -f "$work/copy1" "$work/copy2"
    conversions1+=("$(time_ms on_one "$cli" --quiet "$input")")
    copies1+=("$(time_ms on_one bash -c 'cp "$1" "$2" && cp "$2" "$3"' copies "$input" "$work/copy1" "$work/copy2")")
    rm -f "$work/copy1" "$work/copy2"
done
conversion_ms=$(median "${conversions[@]}")
copies_ms=$(median "${copies[@]}")
conversion2_ms=$(median "${conversions2[@]}")
copies2_ms=$(median "${copies2[@]}")
conversion1_ms=$(median "${conversions1[@]}")
copies1_ms=$(median "${copies1[@]}")

echo "Memory, signals and scan ..." >&2
peak200=$([ "$have_time" = yes ] && peak_kb "$input" || echo "")
peak200two=$([ "$have_time" = yes ] && peak_kb "$input" on_two || echo "")
peak200one=$([ "$have_time" = yes ] && peak_kb "$input" on_one || echo "")
signals200=$("$probe" signals "$input")
# The printer's time model alone over the output just written, on one thread.
model_ms=$("$probe" timing "$(dirname "$input")/ZV_$(basename "$input")" 3)
# The conversion with the model against the same job without it, in one process in alternating
# runs, on all CPUs and on one.
read -r timed_ms untimed_ms <<<"$("$probe" model "$input" "$rounds")"
read -r timed1_ms untimed1_ms <<<"$(on_one "$probe" model "$input" "$rounds")"
remove_conversion "$input"
rm -f "$input"

scan_input=$work/bench1000.gcode
"$generate" "$scan_input" 1000 2
scan=$("$probe" scan "$scan_input" 21)
rm -f "$scan_input"

big=$work/bench2000.gcode
"$generate" "$big" 2000 3
sync
start=$(now_ns)
if [ "$have_time" = yes ]; then peak2000=$(peak_kb "$big"); else "$cli" --quiet "$big"; fi
big_ms=$(( ($(now_ns) - start) / 1000000 ))
remove_conversion "$big"
big_copies_ms=$(time_ms two_copies "$big" "$work/copy1" "$work/copy2")
rm -f "$work/copy1" "$work/copy2"
signals2000=$("$probe" signals "$big")
remove_conversion "$big"
rm -f "$big"

# The table: measure, value, target, verdict.
row() { printf '%-44s %14s   %-16s %s\n' "$@"; }
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "" && v + 0 <= l + 0) ? "met" : "MISSED" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mbps() { awk -v mb="$1" -v ms="$2" 'BEGIN { printf "%.0f MB/s", mb * 1000 / ms }'; }
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

echo
echo "Zelvatrin benchmark: medians of $rounds alternating rounds, 1 MB = 1,000,000 bytes, $(nproc) CPUs, two-core rows on CPUs $two_cpus"
row "measure" "value" "target" ""
row "conversion of 200 MB by zelvatrin-cli" "$conversion_ms ms" "" "$(mbps 200 "$conversion_ms")"
row "two copies of 200 MB (cp, then cp of it)" "$copies_ms ms" "" "$(mbps 400 "$copies_ms")"
copy_ratio=$(ratio "$conversion_ms" "$copies_ms")
row "200 MB, all CPUs: conversion / two copies" "$copy_ratio" "<= 1.6 (aim 1.3)" "$(verdict "$copy_ratio" 1.6)"
row "conversion of 200 MB on two CPUs" "$conversion2_ms ms" "" "$(mbps 200 "$conversion2_ms")"
row "two copies of 200 MB on two CPUs" "$copies2_ms ms" "" "$(mbps 400 "$copies2_ms")"
copy2_ratio=$(ratio "$conversion2_ms" "$copies2_ms")
row "200 MB, 2 CPUs: conversion / two copies" "$copy2_ratio" "<= 2.5" "$(verdict "$copy2_ratio" 2.5)"
row "conversion of 200 MB on one CPU" "$conversion1_ms ms" "" "$(mbps 200 "$conversion1_ms")"
row "two copies of 200 MB on one CPU" "$copies1_ms ms" "" "$(mbps 400 "$copies1_ms")"
copy1_ratio=$(ratio "$conversion1_ms" "$copies1_ms")
row "200 MB, 1 CPU: conversion / two copies" "$copy1_ratio" "<= 4 (aim 3)" "$(verdict "$copy1_ratio" 4)"
row "time model of the 200 MB output, one thread" "$model_ms ms" "" "$(mbps 200 "$model_ms")"
row "conversion with / without the model, all CPUs" "$timed_ms / $untimed_ms ms" "" ""
model_ratio=$(ratio "$timed_ms" "$untimed_ms")
row "all CPUs: with the model / without" "$model_ratio" "<= 1.10" "$(verdict "$model_ratio" 1.10)"
row "conversion with / without the model, 1 CPU" "$timed1_ms / $untimed1_ms ms" "" ""
model1_ratio=$(ratio "$timed1_ms" "$untimed1_ms")
row "1 CPU: with the model / without" "$model1_ratio" "<= 1.15" "$(verdict "$model1_ratio" 1.15)"
row "conversion of 2 GB by zelvatrin-cli" "$big_ms ms" "" "$(mbps 2000 "$big_ms")"
row "two copies of 2 GB" "$big_copies_ms ms" "" "$(mbps 4000 "$big_copies_ms")"
row "2 GB, all CPUs: conversion / two copies" "$(ratio "$big_ms" "$big_copies_ms")" "<= 1" \
    "$(verdict "$(ratio "$big_ms" "$big_copies_ms")" 1)"
if [ "$have_time" = yes ]; then
    row "peak memory, 200 MB, all CPUs" "$(mib "$peak200") MiB" "< 32 MiB" "$(verdict "$(mib "$peak200")" 31.99)"
    row "peak memory, 200 MB, 2 CPUs" "$(mib "$peak200two") MiB" "< 32 MiB" "$(verdict "$(mib "$peak200two")" 31.99)"
    row "peak memory, 200 MB, 1 CPU" "$(mib "$peak200one") MiB" "< 32 MiB" "$(verdict "$(mib "$peak200one")" 31.99)"
    row "peak memory, 2 GB, all CPUs" "$(mib "$peak2000") MiB" "< 32 MiB" "$(verdict "$(mib "$peak2000")" 31.99)"
else
    row "peak memory" "skipped" "< 32 MiB" "MISSED (/usr/bin/time not installed)"
fi
read -r scan_median scan_first <<<"$scan"
row "scan of 1 GB, chunk 2 early (median of 21)" "$scan_median ms" "< 20 ms" "$(verdict "$scan_median" 19.999)"
row "scan of 1 GB, first run of the process" "$scan_first ms" "" ""
read -r all200 positions200 <<<"$signals200"
read -r all2000 positions2000 <<<"$signals2000"
row "progress signals, 200 MB (position updates)" "$all200 ($positions200)" "about 1000" "$(verdict "$all200" 1000)"
row "progress signals, 2 GB (position updates)" "$all2000 ($positions2000)" "about 1000" "$(verdict "$all2000" 1000)"

# ---- The preview: its own block, on the converted 200 MB benchmark input. ----
echo "Preview ..." >&2
# The picture is drawn off screen; Qt's platform for that wants a runtime folder of its own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
preview_source=$work/preview200.gcode
"$generate" "$preview_source" 200 1
"$cli" --quiet "$preview_source"
preview_output=$work/ZV_preview200.gcode
read -r preview_all _ preview_up_to preview_alone <<<"$("$previewprobe" "$preview_output" "$rounds")"
preview_two=
if [[ "$two_cpus" == *,* ]]; then
    read -r preview_two _ <<<"$(on_two "$previewprobe" "$preview_output" "$rounds")"
fi
preview_peak=
if [ "$have_time" = yes ]; then
    /usr/bin/time -v -o "$work/time.txt" "$previewprobe" "$preview_output" 1 >/dev/null 2>&1
    preview_peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
fi
remove_conversion "$preview_source"
rm -f "$preview_source"

echo
echo "Preview of the converted 200 MB input, 1200 x 900 pixels: medians of $rounds runs"
row "measure" "value" "target" ""
row "preview, all cores" "$preview_all ms" "<= 1000 ms" "$(verdict "$preview_all" 1000)"
if [ -n "$preview_two" ]; then
    row "preview, 2 cores (CPUs $two_cpus)" "$preview_two ms" "<= 3000 ms" "$(verdict "$preview_two" 3000)"
else
    row "preview, 2 cores" "skipped" "<= 3000 ms" "MISSED (fewer than 2 cores)"
fi
row "preview slider, a layer over those below" "$preview_up_to ms" "<= 200 ms" "$(verdict "$preview_up_to" 200)"
row "preview slider, a layer alone" "$preview_alone ms" "<= 100 ms" "$(verdict "$preview_alone" 100)"
if [ -n "$preview_peak" ]; then
    row "preview peak memory" "$(mib "$preview_peak") MiB" "< 64 MiB" "$(verdict "$(mib "$preview_peak")" 63.99)"
else
    row "preview peak memory" "skipped" "< 64 MiB" "MISSED (/usr/bin/time not installed)"
fi

# ---- Where the instructions go: counted, so the figure holds on a busy machine too. ----
if command -v valgrind >/dev/null 2>&1 && command -v callgrind_annotate >/dev/null 2>&1; then
    echo "Profile ..." >&2
    profile_source=$work/profile20.gcode
    "$generate" "$profile_source" 20 1
    on_one valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$cli" --quiet "$profile_source" \
        >/dev/null 2>&1 || { echo "failed: callgrind of zelvatrin-cli" >&2; exit 1; }
    instructions=$(awk '/^summary:/ { print $2 }' "$work/callgrind.out")
    echo
    echo "Instructions of one conversion of 20 MB on CPU $one_cpu (callgrind):" \
        "$(awk -v n="$instructions" 'BEGIN { printf "%.1f per byte of source", n / 20e6 }')"
    # The functions that take most, each with its inlined callees, as share of all.
    callgrind_annotate "$work/callgrind.out" 2>/dev/null \
        | awk '/file:function/ { listed = 1; next } listed && NF && !/^-+$/' | head -n 8 \
        | sed -E 's/^ *([0-9,]+) +\(([0-9. ]+%)\) +[^:]*:/\2  /; s/\(.*//; s/ \[.*\]$//'
    remove_conversion "$profile_source"
    rm -f "$profile_source" "$work/callgrind.out"
else
    echo
    echo "Instructions: skipped (valgrind not installed)"
fi
