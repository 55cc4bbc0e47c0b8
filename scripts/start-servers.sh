#!/usr/bin/env bash
# Starts every server the tests need (each script in scripts/servers/) on 127.0.0.1 and
# writes their connection settings to build/test-servers.env, which the tests read.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
mkdir -p "$root/build"
env_file="$root/build/test-servers.env"
: > "$env_file"
for script in "$here"/servers/*.sh; do
    [ -e "$script" ] || continue
    bash "$script" "$env_file"
done
