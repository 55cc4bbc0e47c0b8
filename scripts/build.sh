#!/usr/bin/env bash
# Configures and builds one build folder: build.sh [folder] [extra cmake arguments...]
# build.sh build                      the normal build, executable at build/quorvane
# build.sh build-asan -DQUORVANE_SANITIZE=address,undefined
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-build}"
shift || true
cmake -S "$root" -B "$root/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$root/$folder" -j "$(nproc)"
