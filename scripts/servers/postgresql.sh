#!/usr/bin/env bash
# Starts a PostgreSQL 15 cluster on 127.0.0.1 for the ODBC tests, with a role and a database of
# their own, makes sure the PostgreSQL and SQLite ODBC drivers are registered, and appends
# QUORVANE_TEST_PG_ODBC (an ODBC connection string) and QUORVANE_TEST_PG (the native provider's)
# to the env file given as $1.
# Does nothing but write the line when the cluster is already running.
set -euo pipefail
env_file="${1:?usage: postgresql.sh ENV_FILE}"

bin=/usr/lib/postgresql/15/bin
root=/var/tmp/quorvane-pg
data="$root/data"
socket="$root/socket"
port=55432
role=quorvane
database=quorvane_test
odbc_lib=/usr/lib/x86_64-linux-gnu/odbc

# The cluster runs as postgres when this script runs as root (the server refuses root).
owner="$(id -un)"
if [ "$(id -u)" = 0 ]; then
    owner=postgres
fi
as_owner() {
    if [ "$owner" = "$(id -un)" ]; then
        "$@"
    else
        runuser -u "$owner" -- "$@"
    fi
}

register_driver() {
    local name="$1" driver="$2" setup="$3"
    if odbcinst -q -d -n "$name" >/dev/null 2>&1; then
        return
    fi
    printf '[%s]\nDescription=%s\nDriver=%s\nSetup=%s\n' "$name" "$name" \
        "$odbc_lib/$driver" "$odbc_lib/$setup" >"$root/driver.ini"
    odbcinst -i -d -f "$root/driver.ini" >/dev/null
}

mkdir -p "$root"
chown "$owner" "$root"
chmod 700 "$root"
register_driver "PostgreSQL Unicode" psqlodbcw.so libodbcpsqlS.so
register_driver "PostgreSQL ANSI" psqlodbca.so libodbcpsqlS.so
register_driver "SQLite3" libsqlite3odbc.so libsqlite3odbc.so

# The role's password is made once per cluster and kept beside it, readable by its owner only.
password_file="$root/password"
if [ ! -s "$password_file" ]; then
    head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$password_file"
    chmod 600 "$password_file"
fi
password="$(cat "$password_file")"

if [ ! -s "$data/PG_VERSION" ]; then
    as_owner mkdir -p "$data" "$socket"
    as_owner "$bin/initdb" -D "$data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
        --encoding=UTF8 --locale=C.UTF-8 >"$root/initdb.log"
fi
if ! as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    as_owner "$bin/pg_ctl" -D "$data" -l "$root/server.log" -w -t 60 start \
        -o "-p $port -k $socket -c listen_addresses=127.0.0.1" >/dev/null
fi

psql_admin() {
    as_owner psql -h "$socket" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -qtA "$@"
}
if [ "$(psql_admin -c "SELECT 1 FROM pg_roles WHERE rolname = '$role'")" != 1 ]; then
    psql_admin -c "CREATE ROLE $role LOGIN PASSWORD '$password'"
fi
if [ "$(psql_admin -c "SELECT 1 FROM pg_database WHERE datname = '$database'")" != 1 ]; then
    psql_admin -c "CREATE DATABASE $database OWNER $role"
fi

# UseDeclareFetch makes the driver read a large result in blocks instead of all at once;
# BoolsAsChar=0 reports booleans as bits.
echo "QUORVANE_TEST_PG_ODBC='Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=$port;Database=$database;Uid=$role;Pwd=$password;UseDeclareFetch=1;Fetch=1000;BoolsAsChar=0'" >>"$env_file"
echo "QUORVANE_TEST_PG='Provider=PostgreSQL;Host=127.0.0.1;Port=$port;Database=$database;User ID=$role;Password=$password'" >>"$env_file"
