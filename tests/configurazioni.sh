#!/usr/bin/env bash
# The project's parts build apart, as a game or a designer would take them,
# and the whole tree is free of warnings on clang as on gcc:
# - vidaux alone (LIVELLI_SOLO_VIDAUX) looks for neither readline nor GoogleTest;
# - the editor alone (preset "editor") looks for no SDL, and builds and runs
#   the level library's tests and the editor's, as `ctest --preset editor` does.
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

cmake -S "$sorgente" --preset editor -B "$lavoro/editor" >/dev/null
if grep -q '^VIDAUX_SDL' "$lavoro/editor/CMakeCache.txt"; then
    echo "the editor alone looked for SDL" >&2; exit 1
fi
cmake --build "$lavoro/editor" -j "$lavori" >/dev/null
[ -x "$lavoro/editor/bin/editor_livelli" ]
for parte in livello editor_livelli; do
    if ! ctest --test-dir "$lavoro/editor/tests/$parte" -j "$lavori" --no-tests=error \
            --output-on-failure >"$lavoro/ctest.txt" 2>&1; then
        cat "$lavoro/ctest.txt" >&2
        echo "the editor alone: the tests of tests/$parte failed, or there were none" >&2; exit 1
    fi
done

# The whole tree, tests included, with clang: no other build compiles the
# tests with it. gcc's -O3 warnings (its -Wrestrict sees more there) are the
# ci preset's own, which builds at -O3 with warnings as errors.
cmake -S "$sorgente" -B "$lavoro/clang" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if cmake --build "$lavoro/clang" -j "$lavori" 2>&1 | grep -A5 'warning:'; then
    echo "a plain Release build with clang has warnings" >&2; exit 1
fi
echo "vidaux alone, the editor alone with its tests, and a warning-free Release build on clang"
