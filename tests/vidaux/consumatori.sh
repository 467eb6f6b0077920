#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and builds games against it: one
# with cc and pkg-config, one with CMake's find_package that keeps its own
# SDL variables, one against the build tree itself, and a shared object
# (a plugin) with the archive linked in. Every program must run.
# The games are built with the build's own C compiler and flags, so that a
# sanitized archive finds its runtime.
# Usage: consumatori.sh BUILD_DIR LIBDIR C_COMPILER "C_FLAGS"
set -euo pipefail
build=$1 libdir=$2 cc=$3 cflags=${4:-}
qui=$(cd "$(dirname "$0")" && pwd)
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
prefisso=$lavoro/prefisso
# Named by its component, the install writes its record apart
# (install_manifest_Unspecified.txt): install_manifest.txt is the record of
# the user's own install, which the README's uninstall reads.
registro() { cat "$build/install_manifest.txt" 2>/dev/null || echo "(none)"; }
prima=$(registro)
# A prefix with a file and an empty folder of someone else's, which the
# uninstall must leave as they are.
mkdir -p "$prefisso/bin" "$prefisso/share/man/man1"
echo altro > "$prefisso/bin/altro"
elenco() { find "$lavoro" -path "$lavoro/prefisso*" -printf '%p %y\n' | LC_ALL=C sort; }
prima_del_prefisso=$(elenco)
# This install's record is copied under the build's install lock: the
# Tiled tests install this build beside this test, and each install
# rewrites install_manifest_Unspecified.txt.
flock "$build/.installazione.lock" sh -c 'cmake --install "$1" --component Unspecified --prefix "$2" >/dev/null &&
    cp "$1/install_manifest_Unspecified.txt" "$3"' sh "$build" "$prefisso" "$lavoro/registro.txt"
[ "$(registro)" = "$prima" ] || { echo "the install rewrote $build/install_manifest.txt" >&2; exit 1; }

for f in bin/editor_livelli bin/anteprima_livello "$libdir/libvidaux.a" include/vidaux.h "$libdir/pkgconfig/vidaux.pc" \
         "$libdir/cmake/vidaux/vidauxConfig.cmake" share/man/man1/editor_livelli.1 \
         share/man/man1/anteprima_livello.1 share/man/man3/vidaux.3 bin/converti_livello \
         share/man/man1/converti_livello.1; do
    [ -e "$prefisso/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

# Its pkg-config file names this prefix plainly, as the install was told it.
grep -qx "prefix=$prefisso" "$prefisso/$libdir/pkgconfig/vidaux.pc" ||
    { echo "vidaux.pc: $(grep prefix= "$prefisso/$libdir/pkgconfig/vidaux.pc")" >&2; exit 1; }

export SDL_VIDEODRIVER=dummy
# shellcheck disable=SC2086 # the flags are a list of words
PKG_CONFIG_PATH=$prefisso/$libdir/pkgconfig
export PKG_CONFIG_PATH
"$cc" -std=c99 -Wall -Wextra -Werror $cflags "$qui/consumatore.c" -o "$lavoro/con_pkgconfig" \
    $(pkg-config --cflags --libs vidaux)
[ "$("$lavoro/con_pkgconfig")" = ok ]

cmake -S "$qui/consumatore_cmake" -B "$lavoro/b" -DCMAKE_PREFIX_PATH="$prefisso" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$lavoro/b" >/dev/null
[ "$("$lavoro/b/consumatore")" = ok ]

cmake -S "$qui/consumatore_cmake" -B "$lavoro/albero" -Dvidaux_DIR="$build/vidaux" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$lavoro/albero" >/dev/null
[ "$("$lavoro/albero/consumatore")" = ok ]

# shellcheck disable=SC2086
"$cc" -shared -fPIC $cflags "$qui/plugin.c" -o "$lavoro/plugin.so" $(pkg-config --cflags --libs vidaux)
nm -D --defined-only "$lavoro/plugin.so" | grep -q ' T get_fps$'

# The README's uninstall, on this install's record: what the install made
# goes, folders included, and nothing else.
xargs -d '\n' rm -dv < "$lavoro/registro.txt" >/dev/null
dopo_del_prefisso=$(elenco)
if [ "$dopo_del_prefisso" != "$prima_del_prefisso" ]; then
    echo "the uninstall left the prefix otherwise than it was:" >&2
    diff <(echo "$prima_del_prefisso") <(echo "$dopo_del_prefisso") >&2
    exit 1
fi
echo "consumers built and ran: pkg-config, find_package, the build tree, a plugin; the uninstall undid the install"
