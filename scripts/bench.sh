#!/usr/bin/env bash
# Runs every benchmark of bench/: bench.sh quick (a few thousand rows, in the test command)
# or bench.sh full (the sizes the speed figures are measured with).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-full}"
export QUORVANE_BENCH_MODE="$mode"
status=0
for program in "$root"/build/bench/bench_*; do
    [ -x "$program" ] || continue
    echo "== $(basename "$program") ($mode)"
    if [ "$mode" = quick ]; then
        "$program" --benchmark_min_time=0.01 >/dev/null || status=1
    else
        "$program" || status=1
    fi
done
exit $status
