#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each on its corpus.
# fuzz.sh quick   a few seconds each (the test command)
# fuzz.sh long    ten minutes each
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-quick}"
seconds=10
[ "$mode" = long ] && seconds=600
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-fuzz" -j "$(nproc)"
status=0
for target in "$root"/build-fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    mkdir -p "$corpus"
    work="$(mktemp -d)"
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
            -artifact_prefix="$work/" "$work" "$corpus" >"$work/log" 2>&1; then
        echo "$name failed:"; tail -40 "$work/log"; status=1
    fi
    rm -rf "$work"
done
exit $status
