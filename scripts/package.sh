#!/usr/bin/env bash
# Builds the Debian package of a finished build: package.sh [build folder]
# Writes <build folder>/quorvane_<version>_amd64.deb (CPack's DEB generator; the dependencies
# come from dpkg-shlibdeps) and prints its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/${1:-build}"
cmake --build "$build" --target quorvane quorvane_package_files
(cd "$build" && cpack -G DEB >/dev/null)
version="$("$build/quorvane" --version | cut -d' ' -f2)"
package="$build/quorvane_${version}_$(dpkg --print-architecture).deb"
test -f "$package"
echo "$package"
