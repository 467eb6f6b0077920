#!/usr/bin/env bash
# The README's example: the editor script builds the committed level file,
# and --bmp of that level is, pixel for pixel, the committed picture.
# Usage: esempio.sh EDITOR ANTEPRIMA ESEMPIO_DIR
set -euo pipefail
editor=$1 anteprima=$2 esempio=$3
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
cd "$lavoro"
status=0
"$editor" < "$esempio/esempio.txt" >/dev/null 2>&1 || status=$?
[ "$status" -eq 255 ]
cmp level.map "$esempio/level.map"
"$anteprima" level.map --bmp esempio.bmp
differenti=$(compare -metric AE "$esempio/esempio.png" esempio.bmp null: 2>&1) || true
[ "$differenti" = 0 ] || { echo "pixels differing from esempio.png: $differenti" >&2; exit 1; }
