#!/usr/bin/env bash
# The main job, from a fresh Debian 12 machine: install what is missing, build, and run the
# example batch of examples/ in a fresh folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ -x examples/run-example.sh ]; then
    exec bash examples/run-example.sh "$root/build/quorvane"
fi
exec "$root/build/quorvane"
