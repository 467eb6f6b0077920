#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what the editor needs, builds it alone (no SDL; of the editor
# preset's targets only the editor, not its tests), and starts it in the
# directory you run it from (that is where "level.map" is saved and
# loaded). Arguments go to the editor.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$radice/scripts/setup.sh" editor
cmake -S "$radice" --preset editor >/dev/null
cmake --build "$radice/build/editor" --target editor_livelli -j "$(nproc)" >/dev/null
exec "$radice/build/editor/bin/editor_livelli" "$@"
