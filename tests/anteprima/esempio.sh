#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's example, run as the README gives it: its steps, taken from the
# README itself, in a fresh copy of esempio/ with the programs on PATH; the
# picture they make is, pixel for pixel, the committed esempio.png.
# Usage: esempio.sh BIN_DIR SOURCE_DIR
set -euo pipefail
bin=$1 sorgente=$2
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
mkdir "$lavoro/esempio"
cp "$sorgente/esempio/esempio.txt" "$lavoro/esempio/"
# The sh block after the line that introduces it.
passi=$(awk '/^The example level in `esempio\/` was built and drawn with:/ { trovato = 1; next }
             trovato && /^```sh$/ { dentro = 1; next }
             dentro && /^```$/ { exit }
             dentro { print }' "$sorgente/README.md")
[ -n "$passi" ] || { echo "no example steps found in README.md" >&2; exit 1; }
cd "$lavoro"
# As a person types them: the editor's own status is always 255, so the
# steps are judged by the picture they leave.
PATH=$bin:$PATH bash -c "$passi" >/dev/null 2>&1 || true
[ -e esempio/esempio.png ] || { echo "the README's steps made no picture:" >&2; echo "$passi" >&2; exit 1; }
differenti=$(compare -metric AE "$sorgente/esempio/esempio.png" esempio/esempio.png null: 2>&1) || true
[ "$differenti" = 0 ] || { echo "pixels differing from esempio.png: $differenti" >&2; exit 1; }
