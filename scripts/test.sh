#!/usr/bin/env bash
# Everything the tests need, from a fresh Debian 12 machine: packages, servers, the three
# builds (normal, ASan+UBSan, TSan), every test of each, the Debian package installed in a
# temporary root, a short run of every fuzz target, and the sources' format (clang-format).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/test-environment.sh
. scripts/test-environment.sh

# Warnings fail the test builds (a plain build only shows them).
bash scripts/build.sh build -DQUORVANE_WERROR=ON

export QT_QPA_PLATFORM=offscreen
status=0
# What failed, printed again at the very end, where a shortened log keeps it: each failing step
# adds its name, and the test programs runner its failing programs' output.
QUORVANE_FAILURES="$(mktemp)"
export QUORVANE_FAILURES
failed() {
    echo "FAILED: $*" >>"$QUORVANE_FAILURES"
    status=1
}
# The normal build's tests wait on servers and files more than they compute: they run while
# the sanitizer trees build, at a lower priority, on the same two cores.
normal_log="$(mktemp)"
(cd build && ctest --output-on-failure -j 2 >"$normal_log" 2>&1) &
normal_tests=$!

# The sanitizer builds compile without optimisation and with line tables only, to keep the
# test command short.
sanitizer_type=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
nice -n 10 bash scripts/build.sh build-asan -DQUORVANE_WERROR=ON -DQUORVANE_SANITIZE=address,undefined \
    -DQUORVANE_BUILD_BENCH=OFF "${sanitizer_type[@]}"
# ThreadSanitizer on the tests that run several section threads at once, the editor's runs
# (start, stop, save and rename while running, close while two run) among them, and on the
# file writers' locks (the thread that gives up idle writers' locks); the load test copies fewer
# rows per section there, to keep the run short.
tsan_tests="test_engine_transfer test_batch_runner test_reliability_load test_reliability_secrets test_ui_editor test_data_filedb_writers"
QUORVANE_TARGETS="$tsan_tests" nice -n 10 bash scripts/build.sh build-tsan -DQUORVANE_WERROR=ON \
    -DQUORVANE_SANITIZE=thread -DQUORVANE_BUILD_UI=ON -DQUORVANE_BUILD_BENCH=OFF "${sanitizer_type[@]}"

bash scripts/check-format.sh || failed "the source format (clang-format)"
if ! wait "$normal_tests"; then
    failed "the normal build's tests"
    sed -n '/tests passed, .* tests failed/,$p' "$normal_log" >>"$QUORVANE_FAILURES"
fi
cat "$normal_log"
rm -f "$normal_log"
# The .deb, checked by lintian, unpacked and run in installed mode.
bash scripts/test-package.sh build || failed "the package test"
# The sanitizer trees run each test program whole, two at a time (a process per test costs more
# than most tests under a sanitizer), then the layer checks. Under AddressSanitizer the load
# test's 64 sections copy 5 000 rows each.
# intercept_tls_get_addr=0: the leak check at exit of a program that loads the Firebird client
# crashes without it (tests/data/ib/LeakSuppressions.cpp says why); set here too for the built
# program the tests start.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    QUORVANE_LOAD_ROWS=5000 bash scripts/run-test-programs.sh build-asan ||
    failed "the AddressSanitizer tests"
(cd build-asan && ctest --output-on-failure -j 2 -R '^layers_') || failed "the layer checks"
# shellcheck disable=SC2086
TSAN_OPTIONS="halt_on_error=1 detect_deadlocks=0 suppressions=$root/tests/tsan.supp" \
    QUORVANE_LOAD_ROWS=2000 bash scripts/run-test-programs.sh build-tsan $tsan_tests ||
    failed "the ThreadSanitizer tests"
bash scripts/fuzz.sh quick || failed "the fuzz targets"
bash scripts/bench.sh quick || failed "the benchmarks"
if [ -s "$QUORVANE_FAILURES" ]; then
    echo "== What failed (repeated from above)"
    cat "$QUORVANE_FAILURES"
fi
rm -f "$QUORVANE_FAILURES"
exit $status
