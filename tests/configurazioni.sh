#!/usr/bin/env bash
# The project's parts build apart, as a game or a designer would take them,
# and a plain Release build is free of warnings on gcc and clang alike:
# - vidaux alone (LIVELLI_SOLO_VIDAUX) looks for neither readline nor GoogleTest;
# - the editor alone (preset "editor") looks for no SDL.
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

cmake -S "$sorgente" -B "$lavoro/editor" -DLIVELLI_VIDAUX=OFF -DLIVELLI_ANTEPRIMA=OFF -DLIVELLI_CONVERTI=OFF -DLIVELLI_TESTS=OFF >/dev/null
if grep -q '^VIDAUX_SDL' "$lavoro/editor/CMakeCache.txt"; then
    echo "the editor alone looked for SDL" >&2; exit 1
fi
cmake --build "$lavoro/editor" -j "$lavori" >/dev/null
[ -x "$lavoro/editor/bin/editor_livelli" ]

# The whole tree, tests included: at -O3 gcc's -Wrestrict sees more than at
# the ci preset's -O2, and no other build compiles the tests with clang.
for compilatore in gcc:g++ clang:clang++; do
    cc=${compilatore%%:*} cxx=${compilatore##*:}
    cmake -S "$sorgente" -B "$lavoro/$cc" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
    if cmake --build "$lavoro/$cc" -j "$lavori" 2>&1 | grep -A5 'warning:'; then
        echo "a plain Release build with $cc has warnings" >&2; exit 1
    fi
done
echo "vidaux alone, the editor alone, and warning-free Release builds on gcc and clang"
