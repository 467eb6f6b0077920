#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No two modules of the tree include each other, directly or round a
# circle: a module (NAME.h with NAME.cpp or NAME.c) is one node, and each
# "#include" of a file of ours one edge, from the includer to what it
# includes. tsort finds any circle.
# Usage: strati.sh SOURCE_DIR
set -euo pipefail
cd "$1"
archi=$(find . \( -name .git -o -name build \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print |
    while read -r file; do
        file=${file#./}
        cartella=$(dirname "$file")
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
            while read -r incluso; do
                for candidato in "$cartella/$incluso" "livello/include/$incluso" "$incluso"; do
                    if [ -f "$candidato" ]; then
                        da=${file%.*}
                        a=$(realpath -m --relative-to=. "${candidato%.*}")
                        [ "$da" = "$a" ] || echo "$da $a"
                        break
                    fi
                done
            done
    done)
if ! errori=$(tsort <<<"$archi" 2>&1 >/dev/null) || [ -n "$errori" ]; then
    echo "modules that include each other:" >&2
    echo "$errori" >&2
    exit 1
fi
echo "no module includes another that includes it back"
