# Sourced by the test commands from the project's root: installs the packages that are
# missing, starts the test servers and exports the settings they wrote for the tests.
bash scripts/install-deps.sh
bash scripts/start-servers.sh
set -a
# shellcheck disable=SC1091
. build/test-servers.env
set +a
