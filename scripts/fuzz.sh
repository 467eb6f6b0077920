#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (the asan preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs all six side by side for SECONDS each (default 30). Fails on any
# finding; a crashing input is left in build/asan/trovati/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"
secondi=${1:-30}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" >/dev/null

mkdir -p build/asan/trovati
pids=()
bersagli=(interprete immagine testo tmx giornale testo_livello)
for bersaglio in "${bersagli[@]}"; do
    # The committed seeds stay as they are; what the run learns grows here.
    corpus=$radice/build/asan/corpus/$bersaglio
    mkdir -p "$corpus"
    # A whole map in CSV is some 25 KB, a journal's header alone 7428 bytes,
    # a level's text up to some 27 KB; the other inputs are lines and short files.
    lunghezza=4096
    [ "$bersaglio" = tmx ] && lunghezza=65536
    [ "$bersaglio" = giornale ] && lunghezza=32768
    [ "$bersaglio" = testo_livello ] && lunghezza=32768
    build/asan/bin/fuzz_$bersaglio -max_total_time="$secondi" -max_len="$lunghezza" -close_fd_mask=3 \
        -artifact_prefix="$radice/build/asan/trovati/$bersaglio-" -print_final_stats=1 \
        "$corpus" "$radice/fuzz/semi/$bersaglio" > "build/asan/$bersaglio.log" 2>&1 &
    pids+=($!)
done
esito=0
for i in "${!bersagli[@]}"; do
    bersaglio=${bersagli[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz $bersaglio: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/asan/$bersaglio.log" | grep -o '[0-9]*$') runs, nothing found" >&2
    else
        echo "fuzz $bersaglio: FOUND A FAULT, see build/asan/$bersaglio.log" >&2
        tail -40 "build/asan/$bersaglio.log" >&2
        esito=1
    fi
done
exit $esito
