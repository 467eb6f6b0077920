#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree says its licence on its first line (after
# the #! line of a script): vidaux, which any game may link statically, is
# under the zlib licence, everything else under the GPL.
# Usage: licenze.sh SOURCE_DIR
set -euo pipefail
cd "$1"
licenza() {  # the licence a path must name
    case $1 in
        vidaux/* | cmake/vidaux* | man/vidaux.3) echo Zlib ;;
        *) echo GPL-3.0-or-later ;;
    esac
}
guasti=0
while IFS= read -r -d '' file; do
    file=${file#./}
    riga=$(head -n 2 "$file" | { read -r prima; if [[ $prima == '#!'* ]]; then read -r prima; fi; echo "$prima"; })
    riga=${riga% \*/}  # a C comment closes after it
    attesa="SPDX-License-Identifier: $(licenza "$file")"
    if [[ $riga != *"$attesa" ]]; then
        echo "$file: first line is not \"$attesa\" (found: $riga)" >&2
        guasti=$((guasti + 1))
    fi
done < <(find . \( -name .git -o -name build -o -name semi \) -prune -o -type f \
              \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.sh' -o -name '*.cmake' \
                 -o -name CMakeLists.txt -o -name '*.in' -o -name '*.js' -o -name '*.[13]' \
                 -o -path ./.ci/run \) -print0)
[ "$guasti" -eq 0 ] || { echo "$guasti files without their SPDX line" >&2; exit 1; }
echo "every source file names its licence"
