#!/usr/bin/env bash
# Configures and builds one build folder: build.sh [folder] [extra cmake arguments...]
# build.sh build                      the normal build, executable at build/quorvane
# build.sh build-asan -DQUORVANE_SANITIZE=address,undefined
# QUORVANE_TARGETS="a b" limits the build to those targets.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-build}"
shift || true
launcher=()
# A compiler cache, where one is installed, makes rebuilds of other checkouts quick.
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Ninja schedules the two cores better than make; a folder configured with make stays so.
generator=()
if command -v ninja >/dev/null && ! grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles' \
        "$root/$folder/CMakeCache.txt"; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$root/$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${QUORVANE_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$root/$folder" -j "$(nproc)" "${targets[@]}"
