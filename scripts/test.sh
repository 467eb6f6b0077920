#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, then builds twice and runs every test in each build: the optimised
# build (gcc at -O3) and the AddressSanitizer + UndefinedBehaviorSanitizer
# build (clang, the libFuzzer targets in it), both with warnings as errors;
# then a short fuzzing run of each libFuzzer target.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"
scripts/setup.sh
lavori=$(nproc)
for preset in ci asan; do
    echo "== $preset build" >&2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$lavori"
done

# The two suites side by side, each line marked with its build: most tests
# wait on a terminal, a window or a timer, and the other suite's work fills
# those waits.
echo "== ci and asan tests, side by side" >&2
pids=()
for preset in ci asan; do
    (set -o pipefail; ctest --preset "$preset" -j "$lavori" 2>&1 | sed -u "s/^/$preset: /") &
    pids+=($!)
done
esito=0
for pid in "${pids[@]}"; do
    wait "$pid" || esito=1
done
[ $esito -eq 0 ] || { echo "== a suite failed: see the lines marked with its build above" >&2; exit 1; }

echo "== fuzzing, ${LIVELLI_FUZZ_SECONDI:-30} s a target" >&2
scripts/fuzz.sh "${LIVELLI_FUZZ_SECONDI:-30}"
