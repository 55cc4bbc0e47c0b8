#!/usr/bin/env bash
# Runs every benchmark of bench/: bench.sh quick (a few thousand rows, in the test command; only
# runs them) or bench.sh full (the sizes the speed figures are measured with; each benchmark
# checks its targets and fails when one is not held). A full run ends with one table of every
# target: case, rows/s, reference, ratio, target, held or not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-full}"
export QUORVANE_BENCH_MODE="$mode"
status=0
# Everything the benchmarks print; their target lines read
# "target|case|rows/s|reference|reference rows/s|ratio|wanted|held".
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
for program in "$root"/build/bench/bench_*; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program") ($mode)"
    if [ "$mode" = quick ]; then
        "$program" --benchmark_min_time=0.01 >/dev/null || status=1
    else
        "$program" | tee -a "$output" || status=1
    fi
done
if [ "$mode" != quick ]; then
    echo
    echo "== targets"
    format='%-40s %14s  %-40s %14s %6s %9s  %s\n'
    # shellcheck disable=SC2059
    printf "$format" case rows/s reference "reference rows/s" ratio target held
    while IFS='|' read -r _ name rate reference referenceRate ratio wanted held; do
        # shellcheck disable=SC2059
        printf "$format" "$name" "$rate" "$reference" "$referenceRate" "$ratio" "$wanted" "$held"
    done < <(grep '^target|' "$output" || true)
fi
exit $status
