#!/usr/bin/env bash
# Sets up, then builds and runs every test twice: the optimised build and the
# AddressSanitizer + UndefinedBehaviorSanitizer build, both with warnings as
# errors; then a short fuzzing run of each libFuzzer target (built with
# clang, so clang's warnings are checked on the whole tree too).
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"
scripts/setup.sh
lavori=$(nproc)
for preset in ci asan; do
    echo "== $preset build" >&2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$lavori"
    ctest --preset "$preset" -j "$lavori"
done
echo "== fuzzing, ${LIVELLI_FUZZ_SECONDI:-30} s a target" >&2
scripts/fuzz.sh "${LIVELLI_FUZZ_SECONDI:-30}"
