#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The archive exports the four routines under plain C names and needs nothing
# from the C++ runtime, so a C program links it without libstdc++.
# Usage: simboli.sh libvidaux.a
set -euo pipefail
definiti=$(nm -g --defined-only "$1" | awk 'NF == 3 && $2 == "T" { print $3 }' | sort | tr '\n' ' ')
[ "$definiti" = "attendi_un_tasto crea_superficie get_fps init " ] || {
    echo "exported: $definiti" >&2; exit 1; }
if nm -u "$1" | grep -E '_Z|__cxa|__gxx'; then
    echo "needs the C++ runtime" >&2; exit 1
fi
