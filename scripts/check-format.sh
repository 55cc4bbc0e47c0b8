#!/usr/bin/env bash
# Checks that every C++ file of the project is in the style of .clang-format:
# check-format.sh [files...], every tracked .h and .cpp of src/, tests/, bench/ and fuzz/ by
# default. Prints what clang-format would change and fails when it would change anything;
# `clang-format -i FILE` puts a file in the style.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
        'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp')
fi
clang-format --dry-run -Werror "${files[@]}"
