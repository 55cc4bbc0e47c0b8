#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each on its corpus.
# fuzz.sh quick   a few seconds each (the test command); one input running over 30 s is a hang
# fuzz.sh long    ten minutes each; new inputs are merged into the corpus, and a crashing
#                 input is kept in build-fuzz/findings/ to be added to the corpus once fixed
# fuzz.sh MODE NAME...  only the named targets (e.g. fuzz_xls)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-quick}"
seconds=10
[ "$mode" = long ] && seconds=600
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${launcher[@]}" >/dev/null
cmake --build "$root/build-fuzz" -j "$(nproc)"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for target in "$root"/build-fuzz/fuzz_*; do
        [ -x "$target" ] && targets+=("$(basename "$target")")
    done
fi
findings="$root/build-fuzz/findings"
status=0
for name in "${targets[@]}"; do
    target="$root/build-fuzz/$name"
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    mkdir -p "$corpus"
    work="$(mktemp -d)"
    mkdir -p "$work.artifacts"
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=30 \
            -artifact_prefix="$work.artifacts/" "$work" "$corpus" >"$work.log" 2>&1; then
        echo "$name failed:"; tail -40 "$work.log"; status=1
        mkdir -p "$findings"
        cp "$work.artifacts"/* "$findings/" 2>/dev/null || true
    fi
    grep -E '^Done [0-9]+ runs' "$work.log" || true
    if [ "$mode" = long ]; then
        "$target" -merge=1 "$corpus" "$work" >/dev/null 2>&1 || true
    fi
    rm -rf "$work" "$work.log" "$work.artifacts"
done
exit $status
