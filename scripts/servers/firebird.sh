#!/usr/bin/env bash
# Starts the Firebird 3 server (Debian firebird3.0-server) on 127.0.0.1:3050 for the tests,
# as the firebird user under its guardian, makes sure SYSDBA can log in with the password
# Debian keeps in /etc/firebird/3.0/SYSDBA.password (a random one is made and kept there when
# it is missing), makes a folder the server can write test databases to, and appends the
# connection settings to the env file $1. Running it again while the server works only
# appends the settings.
set -euo pipefail
env_file="${1:?usage: firebird.sh ENV_FILE}"

host=127.0.0.1
port=3050
user=SYSDBA
conf_dir=/etc/firebird/3.0
password_file="$conf_dir/SYSDBA.password"
security_db=/var/lib/firebird/3.0/system/security3.fdb
run_dir=/run/firebird3.0
pid_file="$run_dir/firebird.pid"
test_dir=/var/tmp/quorvane-firebird

read_password() {
    [ -r "$password_file" ] || return 0
    # shellcheck disable=SC1090
    (. "$password_file" && printf '%s' "${ISC_PASSWORD:-}")
}

login_works() {
    fbsvcmgr "$host/$port:service_mgr" -user "$user" -password "$1" -info_server_version \
        >/dev/null 2>&1
}

listening() {
    ss -ltn "sport = :$port" | grep -q LISTEN
}

password="$(read_password)"
if [ -z "$password" ]; then
    password="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
    umask 077
    printf 'ISC_USER=sysdba\nISC_PASSWORD="%s"\n' "$password" > "$password_file"
fi

if ! listening || ! login_works "$password"; then
    if listening; then
        # A server without the known password: stop it to set the password below.
        server_pid="$(cat "$pid_file" 2>/dev/null || true)"
        if [ -n "$server_pid" ]; then
            kill "$server_pid" 2>/dev/null || true
        fi
        for _ in $(seq 1 50); do listening || break; sleep 0.2; done
        if listening; then
            echo "firebird.sh: port $port is taken by a server this script cannot stop" >&2
            exit 1
        fi
    fi
    # With the server stopped the security database is opened by the embedded engine, as
    # the firebird user so that the lock files it leaves belong to the server's user.
    printf "create or alter user %s password '%s' using plugin Srp;\ncommit;\n" \
        "$user" "$password" |
        runuser -u firebird -- isql-fb -q -user "$user" "$security_db" >/dev/null
    install -d -o firebird -g firebird -m 0770 "$run_dir"
    runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile "$pid_file"
    for _ in $(seq 1 100); do
        if listening && login_works "$password"; then break; fi
        sleep 0.2
    done
    if ! login_works "$password"; then
        echo "firebird.sh: the Firebird server did not start on $host:$port" >&2
        exit 1
    fi
fi

install -d -o firebird -g firebird -m 0770 "$test_dir"

{
    echo "QUORVANE_TEST_FB_HOST=$host"
    echo "QUORVANE_TEST_FB_PORT=$port"
    echo "QUORVANE_TEST_FB_USER=$user"
    echo "QUORVANE_TEST_FB_PASSWORD=$password"
    echo "QUORVANE_TEST_FB_DIR=$test_dir"
} >> "$env_file"
