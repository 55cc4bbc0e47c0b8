#!/usr/bin/env bash
# The package as a user gets it, after the build: test-package.sh [build folder]
# Builds the .deb, runs lintian on it (an error fails), unpacks it into a temporary root and
# runs that copy in installed mode with a temporary HOME: the template and the log must land in
# the user's folders with the shipped texts, and the shipped example batch must run to the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
package="$(bash "$root/scripts/package.sh" "${1:-build}" | tail -n 1)"
lintian --fail-on error "$package"

scratch="$(mktemp -d /tmp/quorvane-package-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$package" "$scratch/root"
mkdir -p "$scratch/home" "$scratch/work"
quorvane="$scratch/root/usr/bin/quorvane"
shipped="$scratch/root/usr/share/quorvane/Quorvane_Rus.lng"
english="$scratch/root/usr/share/quorvane/Quorvane_Eng.lng"
# The program as a user runs it: no settings of its own, the unpacked machine-wide file.
run() {
    env -u QUORVANE_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u DISPLAY -u WAYLAND_DISPLAY \
        HOME="$scratch/home" QUORVANE_REGISTRY="$scratch/root/etc/quorvane/registry.reg" "$@"
}
fail() {
    echo "test-package: $*" >&2
    exit 1
}
# The text of message $1 in the shipped language file $2 (the Russian one by default).
shipped_text() {
    sed -n "s/^$1=\"\?\([^\"]*\)\"\?\r\?$/\1/p" "${2:-$shipped}"
}
[ -f "$english" ] || fail "the English language file is not installed"

status=0
(cd "$scratch/work" && LANG=ru_RU.UTF-8 run "$quorvane") || status=$?
[ "$status" -eq 2 ] || fail "a first run without an INI file ended with status $status, not 2"
[ -f "$scratch/home/.config/quorvane/Quorvane.ini" ] || fail "no template in ~/.config/quorvane/"
log="$(cat "$scratch"/home/.local/state/quorvane/Logs/*/*_quorvane.log)" ||
    fail "no log in ~/.local/state/quorvane/Logs/"
for message in 0002 0007; do
    grep -qF " $(shipped_text $message)" <<<"$log" || fail "message $message is not in the log"
done
[ ! -e "$scratch/root/usr/bin/Logs" ] && [ ! -e "$scratch/work/Logs" ] ||
    fail "a log was written beside the program or in the working directory"

# Outside a Russian locale the installed English texts are read.
rm -rf "$scratch/home"
mkdir -p "$scratch/home"
status=0
(cd "$scratch/work" && LANG=C.UTF-8 run "$quorvane") || status=$?
[ "$status" -eq 2 ] || fail "a first run in the C locale ended with status $status, not 2"
log="$(cat "$scratch"/home/.local/state/quorvane/Logs/*/*_quorvane.log)"
grep -qF " $(shipped_text 0002 "$english")" <<<"$log" || fail "message 0002 is not in English"

example="$scratch/example"
(cd "$scratch/work" && LANG=ru_RU.UTF-8 run bash "$scratch/root/usr/share/quorvane/examples/run-example.sh" \
    "$quorvane" "$example") >"$scratch/example.out" 2>&1 ||
    { cat "$scratch/example.out"; fail "the example batch failed"; }
grep -qF " $(shipped_text 0006)" "$example"/Logs/*/*.log || fail "the example's log lacks the shipped texts"
echo "test-package: $package installs and runs"
