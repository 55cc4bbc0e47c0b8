#!/usr/bin/env bash
# Runs the example batch in a fresh folder: run-example.sh [path/to/quorvane [folder]]
# Works from the source tree and from a copy of an installed /usr/share/quorvane/examples/.
# Creates the two Firebird databases with isql-fb, the dBase table with dbfcreate and the
# CSV export file, runs the batch with QUORVANE_HOME pointing there, and shows the results.
set -euo pipefail
examples="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
quorvane="$(realpath "${1:-$(command -v quorvane)}")"
home="${2:-$(mktemp -d /tmp/quorvane-example-XXXXXX)}"
mkdir -p "$home"/{data,db,dbf,export}
cp "$examples/data/customers.csv" "$home/data/"
sed "s|@HOME@|$home|g" "$examples/Quorvane.ini" > "$home/Quorvane.ini"
# A program run from the build tree reads the language file from the working directory; an
# installed one falls back to its own copy, so outside the source tree there is none to copy.
if [ -f "$examples/../src/i18n/Quorvane_Rus.lng" ]; then
    cp "$examples/../src/i18n/Quorvane_Rus.lng" "$home/"
fi
# The protocol switch on: the log shows connections, statements, values and counts.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n"Protocol"="1"\r\n' \
    > "$home/registry.reg"

for db in staging warehouse; do
    rm -f "$home/db/$db.fdb"
    {
        echo "CREATE DATABASE '$home/db/$db.fdb' USER 'SYSDBA' PASSWORD 'masterkey' DEFAULT CHARACTER SET UTF8;"
        cat "$examples/schema.sql"
    } | isql-fb -q -user SYSDBA -password masterkey >/dev/null
done

(cd "$home/dbf" && dbfcreate customers -n ID 10 0 -s NAME 40 -s CITY 40 -n BALANCE 12 2 -s JOINED 10)
echo "ID,NAME,CITY,BALANCE,LOADED_BY" > "$home/export/customers_export.csv"

echo "Running the example batch in $home"
status=0
(cd "$home" && QUORVANE_HOME="$home" QUORVANE_REGISTRY="$home/registry.reg" "$quorvane") || status=$?

echo
echo "Exit status: $status"
echo "Log:         $(ls "$home"/Logs/*/*.log)"
echo "Firebird:    $home/db/staging.fdb, $home/db/warehouse.fdb"
echo "dBase:       $home/dbf/customers.dbf"
echo "CSV export:  $home/export/customers_export.csv"
echo
cat "$home"/Logs/*/*.log
echo
echo "== warehouse.fdb"
echo "SELECT ID, NAME, CITY, BALANCE, JOINED, LOADED_BY FROM CUSTOMERS ORDER BY ID;" |
    isql-fb -q -user SYSDBA -password masterkey "$home/db/warehouse.fdb"
echo "== customers_export.csv"
cat "$home/export/customers_export.csv"
exit $status
