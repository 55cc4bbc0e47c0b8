#!/usr/bin/env bash
# Checks that the folders of src/ include only from their own layer or the layers below it:
# check-layers.sh [source folder, src/ by default]. Every `#include "folder/..."` of a source
# file is looked up in the order below; an include of a folder above the file's own, or of a
# folder the order does not name, is reported and fails the check. docs/architecture.md shows
# the same order.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source_root="${1:-$root/src}"

# The layers from the bottom up.
layers=(platform data log config i18n engine session resources batch dialogs editor startup app)

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

status=0
report() {
    echo "$1" >&2
    status=1
}

while IFS= read -r -d '' file; do
    relative="${file#"$source_root"/}"
    folder="${relative%%/*}"
    if [ -z "${rank[$folder]+set}" ]; then
        report "$relative: the folder $folder has no place in the layer order"
        continue
    fi
    while IFS= read -r included; do
        target="${included%%/*}"
        if [ -z "${rank[$target]+set}" ]; then
            report "$relative: includes $included, from a folder that has no place in the layer order"
        elif [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            report "$relative: includes $included, from the layer $target above $folder"
        fi
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+\/[^"]*)".*/\1/p' "$file")
done < <(find "$source_root" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

exit $status
