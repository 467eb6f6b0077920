#!/usr/bin/env bash
# Sets up, builds, and starts the editor in the directory you run it from
# (that is where "level.map" is saved and loaded). Arguments go to the editor.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$radice/scripts/setup.sh"
cmake -S "$radice" --preset default >/dev/null
cmake --build "$radice/build/default" --target editor_livelli -j "$(nproc)" >/dev/null
exec "$radice/build/default/bin/editor_livelli" "$@"
