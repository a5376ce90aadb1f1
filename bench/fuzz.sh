#!/usr/bin/env bash
# Long fuzzing of every target (never part of the test run): by default ten
# million executions in all, then the executions and coverage of each.
#   bash bench/fuzz.sh [total executions=10000000]
# Needs the sanitizer build (scripts/test.sh makes it). New inputs go to a
# scratch folder; crashes, if any, are left in bench/fuzz-out/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
total="${1:-10000000}"
build="$here/build-asan"
out="$here/bench/fuzz-out"
if [ ! -x "$build/fuzz/fuzz_wordname" ]; then
    CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DWYRAZOGRAM_SANITIZE=ON >/dev/null
    cmake --build "$build" -j"$(nproc)"
fi
mkdir -p "$out"

# Shares of the total: the sound decoder is by far the slowest per input.
declare -A share=([wordname]=80 [catalogue]=14 [sound]=6)
declare -A seeds=([wordname]="$here/fuzz/corpus/wordname" [catalogue]="$here/fuzz/corpus/catalogue"
                  [sound]="$here/fuzz/corpus/sound $here/tests/data")
printf '%-10s %12s %8s %8s %10s\n' target executions seconds cov features
for t in wordname catalogue sound; do
    runs=$((total * share[$t] / 100))
    scratch="$(mktemp -d)"
    work="$(mktemp -d)"
    start=$(date +%s)
    # Two jobs on the machine's two cores, each with half the runs; their
    # logs (fuzz-0.log, fuzz-1.log) land in the work folder.
    # shellcheck disable=SC2086
    (cd "$work" && "$build/fuzz/fuzz_$t" -runs=$((runs / 2)) -jobs=2 -workers=2 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$out/$t-" "$scratch" ${seeds[$t]} >/dev/null 2>&1) || {
        cat "$work"/fuzz-*.log > "$out/$t.log"; echo "fuzz_$t found a fault: see $out/$t.log"; exit 1; }
    secs=$(( $(date +%s) - start ))
    cat "$work"/fuzz-*.log > "$out/$t.log"
    execs=$(grep -h 'stat::number_of_executed_units' "$out/$t.log" | awk '{s += $2} END {print s+0}')
    cov=$(grep -h 'DONE  *cov'  "$out/$t.log" | sed -E 's/.*cov: ([0-9]+).*/\1/' | sort -n | tail -1 || true)
    ft=$(grep -h 'DONE  *cov'  "$out/$t.log" | sed -E 's/.*ft: ([0-9]+).*/\1/' | sort -n | tail -1 || true)
    printf '%-10s %12s %8s %8s %10s\n' "$t" "$execs" "$secs" "${cov:-?}" "${ft:-?}"
    rm -rf "$scratch" "$work"
done
