#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The project's parts build apart, as a game or a designer would take them:
# - vidaux alone (LIVELLI_SOLO_VIDAUX) looks for neither readline nor GoogleTest;
# - the editor alone (preset "editor") looks for no SDL, and builds the level
#   library's tests and the editor's, which `ctest --preset editor` runs.
# Usage: configurazioni.sh SOURCE_DIR
set -euo pipefail
sorgente=$1
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
lavori=$(nproc)

cmake -S "$sorgente" -B "$lavoro/solo" -DLIVELLI_SOLO_VIDAUX=ON >/dev/null
if grep -Eq '^(LIVELLI_READLINE|GTest)' "$lavoro/solo/CMakeCache.txt"; then
    echo "vidaux alone looked for readline or GoogleTest" >&2; exit 1
fi
cmake --build "$lavoro/solo" -j "$lavori" >/dev/null
[ -e "$lavoro/solo/vidaux/libvidaux.a" ] && [ ! -e "$lavoro/solo/bin/editor_livelli" ]

# Unoptimised and without debug information: this build proves what the
# editor alone builds and lists, and the ci and asan runs test the same code.
cmake -S "$sorgente" --preset editor -B "$lavoro/editor" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 >/dev/null
if grep -q '^VIDAUX_SDL' "$lavoro/editor/CMakeCache.txt"; then
    echo "the editor alone looked for SDL" >&2; exit 1
fi
cmake --build "$lavoro/editor" -j "$lavori" >/dev/null
[ -x "$lavoro/editor/bin/editor_livelli" ]
# Listing them runs each test program (GoogleTest's discovery): they build,
# start and are there to be run.
for parte in livello editor_livelli; do
    casi=$(ctest --test-dir "$lavoro/editor/tests/$parte" -N | sed -n 's/^Total Tests: //p')
    if [ "${casi:-0}" -eq 0 ]; then
        echo "the editor alone: no tests in tests/$parte" >&2; exit 1
    fi
done

# The whole tree with clang, tests included, is the asan preset's build
# (warnings as errors), which the test command makes beside this one.
echo "vidaux alone, and the editor alone with its tests"
