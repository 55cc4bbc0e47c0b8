#!/usr/bin/env bash
# Checks that the files of src/ include only from their own layer or the layers it stands on:
# check-layers.sh [source folder, src/ by default]. Every source file and every
# `#include "folder/..."` of one is given its layer by the table below; an include of a layer
# the file's own does not stand on (directly or through others), or of a file the table gives
# no layer, is reported and fails the check. docs/architecture.md shows the same order.
#
# Layers are folders, with three kinds of exception: src/data/ holds the data core in its own
# files and a layer per provider in its subfolders; the ADO contract (what every ADO provider
# implements) is three files of data/ado/ below the providers, and the rest of data/ado/ the
# front above them; batch/ and i18n/ have a Qt-free half and a window half, told apart by the
# library their folder's CMakeLists.txt builds each .cpp into (a header goes with its .cpp;
# one without a .cpp is in the Qt-free half).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source_root="${1:-$root/src}"

# layer | the files it holds (a * matches within one folder) | the layers it stands on
layer_table='
platform       | platform/*                                    |
data           | data/*                                        | platform
ib             | data/ib/*                                     | data
ado-contract   | data/ado/ProviderConnection.h data/ado/TransactionSpan.h data/ado/ConnectionString.* | data
odbc           | data/ado/odbc/*                               | ado-contract
sqlite         | data/ado/sqlite/*                             | ado-contract
postgresql     | data/ado/postgresql/*                         | ado-contract
filedb/io      | data/ado/filedb/io/*                          | data
filedb/jet     | data/ado/filedb/jet/*                         | filedb/io
filedb/sql     | data/ado/filedb/sql/*                         | filedb/jet
filedb/sheet   | data/ado/filedb/sheet/*                       | filedb/sql
filedb/text    | data/ado/filedb/text/*                        | filedb/sql
filedb/dbase   | data/ado/filedb/dbase/*                       | filedb/sql
filedb/paradox | data/ado/filedb/paradox/*                     | filedb/sql
filedb/xls     | data/ado/filedb/xls/*                         | filedb/sheet
filedb/xlsx    | data/ado/filedb/xlsx/*                        | filedb/sheet filedb/xls
filedb/access  | data/ado/filedb/access/*                      | filedb/sql
filedb         | data/ado/filedb/*                             | filedb/text filedb/dbase filedb/paradox filedb/xlsx filedb/access
ado            | data/ado/*                                    | odbc sqlite postgresql filedb
log            | log/*                                         | ib ado
config         | config/*                                      | log
i18n           | i18n/*                                        | config
engine         | engine/*                                      | i18n
session        | session/*                                     | engine
batch          | batch/*                                       | session
resources      | resources/*                                   | batch
i18n-windows   | i18n-windows/*                                | resources
batch-windows  | batch-windows/*                               | i18n-windows
dialogs        | dialogs/*                                     | batch-windows
editor         | editor/*                                      | dialogs
startup        | startup/*                                     | editor
app            | app/*                                         | startup
'
# The folders whose files the Qt library builds are the window half "<folder>-windows".
split_folders=(batch i18n)

declare -A below     # layer -> the layers it stands on directly
declare -a layers patterns pattern_layer
while IFS='|' read -r name files stands; do
    name="$(echo "$name" | xargs)"
    [ -n "$name" ] || continue
    layers+=("$name")
    below[$name]="$(echo "$stands" | xargs)"
    for pattern in $files; do
        # A * stands for any name within one folder; a pattern of a file names it alone.
        regex="${pattern//./\\.}"
        patterns+=("^${regex//\*/[^/]*}\$")
        pattern_layer+=("$name")
    done
done <<<"$layer_table"

# reaches[a b] is set when layer a stands on b, directly or through others.
declare -A reaches
reach_from() {
    local start="$1" current="$2" next
    for next in ${below[$current]}; do
        if [ -z "${reaches[$start $next]+set}" ]; then
            reaches[$start $next]=1
            reach_from "$start" "$next"
        fi
    done
}
for layer in "${layers[@]}"; do
    reach_from "$layer" "$layer"
done

# The window half of each split folder: the stems of the .cpp files built into quorvane_ui.
declare -A windows
for folder in "${split_folders[@]}"; do
    list="$source_root/$folder/CMakeLists.txt"
    [ -f "$list" ] || continue
    while IFS= read -r stem; do
        windows[$folder/$stem]=1
    done < <(awk '/target_sources\(/ { ui = ($0 ~ /quorvane_ui/) }
                  ui && match($0, /[A-Za-z0-9_]+\.cpp/) { print substr($0, RSTART, RLENGTH - 4) }
                  /\)/ { ui = 0 }' "$list")
done

# Prints the layer of a path below src/, or nothing when the table gives it none.
layer_of() {
    local path="$1" folder="${1%/*}" stem="${1##*/}"
    stem="${stem%.*}"
    if [ -n "${windows[$folder/$stem]+set}" ]; then
        path="$folder-windows/${path##*/}"
    fi
    local i
    for i in "${!patterns[@]}"; do
        if [[ "$path" =~ ${patterns[$i]} ]]; then
            echo "${pattern_layer[$i]}"
            return
        fi
    done
}

status=0
report() {
    echo "$1" >&2
    status=1
}

while IFS= read -r -d '' file; do
    relative="${file#"$source_root"/}"
    layer="$(layer_of "$relative")"
    if [ -z "$layer" ]; then
        report "$relative: the folder ${relative%%/*} has no place in the layer order"
        continue
    fi
    while IFS= read -r included; do
        target="$(layer_of "$included")"
        if [ -z "$target" ]; then
            report "$relative: includes $included, from a folder that has no place in the layer order"
        elif [ "$target" = "$layer" ] || [ -n "${reaches[$layer $target]+set}" ]; then
            continue
        elif [ -n "${reaches[$target $layer]+set}" ]; then
            report "$relative: includes $included, from the layer $target above $layer"
        else
            report "$relative: includes $included, from the layer $target, which $layer does not stand on"
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+\/[^"]*)".*/\1/p' "$file")
done < <(find "$source_root" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

exit $status
