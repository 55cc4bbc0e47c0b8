#!/usr/bin/env bash
# Runs whole test programs of a build folder, two at a time, each with all its tests in one
# process: run-test-programs.sh FOLDER [PROGRAM...] (every test_* program of FOLDER/tests when
# none is named). Under a sanitizer, starting a process per test (as ctest does) costs more than
# most tests themselves. A program still running after 20 minutes is stopped as failed (its
# slowest run here takes under two). Prints each failing program's output, without the tests that
# passed but with the one still running when it was stopped, and exits with 1 when one failed;
# with QUORVANE_FAILURES set, also appends the end of that output to the file it names.
set -euo pipefail
folder="$1"
shift
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    mapfile -t programs < <(find "$folder/tests" -type f -executable -name 'test_*' -printf '%f\n')
fi
# The longest programs start first, so that the two slots end together.
slowest_first=(test_reliability_load test_data_filedb_writers test_data_filedb test_reliability
    test_app_every_kind test_data_ado_providers)
ordered=()
for name in "${slowest_first[@]}"; do
    for program in "${programs[@]}"; do
        [ "$program" = "$name" ] && ordered+=("$program")
    done
done
for program in "${programs[@]}"; do
    [[ " ${slowest_first[*]} " == *" $program "* ]] || ordered+=("$program")
done

logs="$(mktemp -d)"
# A test program's output without the lines of the tests that passed and of the suites' starts
# and ends.
# shellcheck disable=SC2317  # run by run_one
without_passed() {
    awk '/^\[----------\]/ { next }
         /^\[ RUN      \]/ { held = held $0 "\n"; next }
         /^\[       OK \]/ { held = ""; next }
         { printf "%s", held; held = ""; print }
         END { printf "%s", held }' "$1"
}
# shellcheck disable=SC2317  # run by xargs, through bash -c
run_one() {
    local folder="$1" logs="$2" name="$3"
    local path
    path="$(find "$folder/tests" -type f -executable -name "$name" | head -1)"
    local start=$SECONDS
    local status=0
    timeout --kill-after=30 1200 "$path" >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "passed  $name ($((SECONDS - start)) s)"
        return
    fi
    without_passed "$logs/$name.log" >"$logs/$name.failures"
    [ "$status" -eq 124 ] && echo "$name: stopped after 20 minutes" >>"$logs/$name.failures"
    echo "FAILED  $name ($((SECONDS - start)) s)"
    touch "$logs/$name.failed"
}
export -f run_one without_passed
printf '%s\n' "${ordered[@]}" | xargs -P 2 -I{} bash -c 'run_one "$@"' _ "$folder" "$logs" {}
status=0
for failed in "$logs"/*.failed; do
    [ -e "$failed" ] || continue
    name="$(basename "$failed" .failed)"
    echo "=== $name ==="
    cat "$logs/$name.failures"
    if [ -n "${QUORVANE_FAILURES:-}" ]; then
        {
            echo "=== $name ($folder), the end of its output"
            tail -n 60 "$logs/$name.failures"
        } >>"$QUORVANE_FAILURES"
    fi
    status=1
done
rm -rf "$logs"
exit $status
