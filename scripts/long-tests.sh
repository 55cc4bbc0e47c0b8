#!/usr/bin/env bash
# The long checks that the test command leaves out: the program killed at random moments
# twenty times for every pair of database kinds (and the editor's save as often), then every
# fuzz target for ten minutes. Not part of scripts/test.sh or CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/test-environment.sh
. scripts/test-environment.sh

QUORVANE_TARGETS="quorvane test_reliability_kill test_reliability_inisave" bash scripts/build.sh build
status=0
for test in test_reliability_kill test_reliability_inisave; do
    program="$(find build/tests -name "$test" -type f -executable)"
    QUORVANE_KILL_ROUNDS=20 "$program" || status=1
done
bash scripts/fuzz.sh long || status=1
exit $status
