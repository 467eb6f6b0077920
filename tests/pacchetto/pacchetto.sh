#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a game team gets it: made by scripts/pacchetto.sh in
# a build folder of the test's own, its fields and files read with dpkg-deb,
# judged by lintian, and unpacked with dpkg -x into a root of its own, from
# which the programs run (and do what the build's own programs do) and games
# build against its vidaux with pkg-config and with CMake. Nothing goes into
# the machine's /usr.
# Usage: pacchetto.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION PROGRAMS_DIR
set -euo pipefail
sorgente=$1 build=$2 versione=$3 programmi=$4
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
sbaglio() { echo "pacchetto: $*" >&2; exit 1; }

# The release build shares the machine with the tests ctest runs beside it.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
if ! deb=$("$sorgente/scripts/pacchetto.sh" "$build" 2>"$lavoro/costruzione.txt" | tail -n 1); then
    cat "$lavoro/costruzione.txt" >&2
    sbaglio "scripts/pacchetto.sh failed"
fi
architettura=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
[ "$deb" = "$build/livelli_${versione}_${architettura}.deb" ] || sbaglio "last line is '$deb'"

# The fields.
campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = livelli ] || sbaglio "Package: $(campo Package)"
[ "$(campo Version)" = "$versione" ] || sbaglio "Version: $(campo Version), the project's is $versione"
[ "$(campo Architecture)" = "$architettura" ] || sbaglio "Architecture: $(campo Architecture)"
[[ "$(campo Recommends)" =~ (^|, )tiled(,|$) ]] || sbaglio "Recommends: $(campo Recommends)"
[[ "$(campo Recommends)" =~ (^|, )git(,|$) ]] || sbaglio "Recommends: $(campo Recommends), no git"
if campo Depends | tr ',|' '\n\n' | grep -qE '^ *git( |$)'; then sbaglio "Depends: $(campo Depends): git is only recommended"; fi
[[ "$(campo Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || sbaglio "Maintainer: $(campo Maintainer)"
[ "$(campo Description | wc -l)" -ge 5 ] || sbaglio "Description: $(campo Description)"

# The files: each where Debian's tools look, nothing outside /usr, every
# file root's, the man pages compressed and each the source's page.
dpkg-deb -c "$deb" > "$lavoro/contenuto.txt"
lib=usr/lib/$multiarch
for f in usr/bin/editor_livelli usr/bin/anteprima_livello usr/bin/converti_livello \
         usr/bin/installa_livello_tiled usr/bin/unisci_livello usr/bin/installa_livello_git usr/include/vidaux.h "$lib/libvidaux.a" \
         "$lib/pkgconfig/vidaux.pc" "$lib/cmake/vidaux/vidauxConfig.cmake" \
         "$lib/cmake/vidaux/vidauxConfigVersion.cmake" usr/share/man/man3/vidaux.3.gz \
         usr/share/livelli/tiled/livello.js usr/share/livelli/tiled/converti_livello.blocchi.png \
         usr/share/livelli/tiled/converti_livello.byte.png \
         usr/share/doc/livelli/copyright usr/share/doc/livelli/changelog.gz; do
    grep -q " \./$f\$" "$lavoro/contenuto.txt" || sbaglio "not in the package: $f"
done
for p in editor_livelli anteprima_livello converti_livello installa_livello_tiled unisci_livello installa_livello_git; do
    grep -q " \./usr/share/man/man1/$p\.1\.gz\$" "$lavoro/contenuto.txt" || sbaglio "no man page of $p"
done
if grep -v ' \./usr/' "$lavoro/contenuto.txt" | grep -v ' \./$'; then sbaglio "files outside /usr"; fi
if grep -v ' root/root ' "$lavoro/contenuto.txt"; then sbaglio "files not root's"; fi
if grep -E ' \./usr/share/man/.*[^z/]$' "$lavoro/contenuto.txt"; then sbaglio "a man page not compressed"; fi

# Debian's own judge: an error or a warning fails, what else it says is shown.
lintian --fail-on error,warning "$deb" > "$lavoro/lintian.txt" 2>&1 || { cat "$lavoro/lintian.txt" >&2; sbaglio "lintian"; }
grep -v 'running with root privileges' "$lavoro/lintian.txt" >&2 || true

radice=$lavoro/radice
dpkg -x "$deb" "$radice"
bin=$radice/usr/bin
for pagina in man1/editor_livelli.1 man1/anteprima_livello.1 man1/converti_livello.1 \
              man1/installa_livello_tiled.1 man1/unisci_livello.1 man1/installa_livello_git.1 man3/vidaux.3; do
    zcat "$radice/usr/share/man/$pagina.gz" | cmp -s - "$sorgente/man/${pagina#man?/}" || sbaglio "$pagina is not man/${pagina#man?/}"
done
# The licences: the copyright file in Debian's machine-readable format, the
# programs under the GPL (the text at the root is Debian's own), vidaux under
# the zlib licence with the same text as its folder's LICENSE.
copyright=$radice/usr/share/doc/livelli/copyright
cmp -s "$copyright" "$sorgente/pacchetto/copyright" || sbaglio "the package's copyright is not pacchetto/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    sbaglio "copyright: not in the machine-readable format: $(head -n 1 "$copyright")"
stanza() {  # the License of the Files stanza whose first pattern is $1
    awk -v f="$1" '$1 == "Files:" { dentro = ($2 == f) } dentro && $1 == "License:" { print $2; exit }' "$copyright"
}
[ "$(stanza '*')" = GPL-3+ ] || sbaglio "copyright: Files: * is under '$(stanza '*')'"
[ "$(stanza 'vidaux/*')" = Zlib ] || sbaglio "copyright: Files: vidaux/* is under '$(stanza 'vidaux/*')'"
cmp -s "$sorgente/COPYING" /usr/share/common-licenses/GPL-3 || sbaglio "COPYING is not the GPL-3's text"
# The stand-alone License paragraph: the one that opens with its name.
testo_zlib=$(awk 'prima == "" && /^License: Zlib$/ { dentro = 1; next } dentro && !/^ / { exit }
                  dentro { sub(/^ /, ""); if ($0 == ".") $0 = ""; print } { prima = $0 }' "$copyright")
[ "$testo_zlib" = "$(sed -n '/^This software/,$p' "$sorgente/vidaux/LICENSE")" ] ||
    sbaglio "copyright's Zlib text is not vidaux/LICENSE's"
zcat "$radice/usr/share/doc/livelli/changelog.gz" | head -n 1 | grep -q "^livelli ($versione) " \
    || sbaglio "the changelog's latest entry is not version $versione"

# Depends: for every library a program names, as the loader finds it here,
# a package that holds it (under its name, /usr-merged, or its link's target),
# or a name such a package provides.
dipende=" $(campo Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
for programma in "$bin"/*; do
    [ "$(head -c 4 "$programma" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    ldd "$programma" > "$lavoro/ldd.txt"
    for nome in $(readelf -d "$programma" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # "NAME => PATH (ADDRESS)", or the loader's own "PATH (ADDRESS)"
        libreria=$(sed -n -e "s|^[[:space:]]*$nome => \(/[^ ]*\) .*|\1|p" \
                          -e "s|^[[:space:]]*\(/[^ ]*/$nome\) .*|\1|p" "$lavoro/ldd.txt")
        [ -n "$libreria" ] || sbaglio "$(basename "$programma"): the loader finds no $nome"
        mapfile -t chi < <(dpkg -S "$libreria" "/usr$libreria" "$(readlink -f "$libreria")" 2>/dev/null | cut -d: -f1 | sort -u)
        [ ${#chi[@]} -gt 0 ] || sbaglio "no package holds $libreria"
        nomi="${chi[*]} $(dpkg-query -W -f='${Provides}, ' "${chi[@]}" | sed 's/([^)]*)//g; s/,/ /g')"
        trovato=no
        for n in $nomi; do [[ "$dipende" == *" $n "* ]] && trovato=si; done
        [ $trovato = si ] || sbaglio "$(basename "$programma") links $libreria of ${chi[*]}, not in Depends: $(campo Depends)"
    done
done

# The extension and its command name the paths the package installs to,
# not the folder it was staged in.
grep -q '^var CONVERTI_LIVELLO = "/usr/bin/converti_livello";' "$radice/usr/share/livelli/tiled/livello.js" \
    || sbaglio "livello.js does not run /usr/bin/converti_livello"
grep -q '^var TESSERE = "/usr/share/livelli/tiled";' "$radice/usr/share/livelli/tiled/livello.js" \
    || sbaglio "livello.js does not take the pictures from /usr/share/livelli/tiled"
if grep -rl -e "$build" -e _CPack_Packages "$radice"; then sbaglio "a file names the build folder"; fi
# The library's pkg-config file names the prefix plainly: no path up from
# its own folder.
grep -qx 'prefix=/usr' "$radice/$lib/pkgconfig/vidaux.pc" || sbaglio "vidaux.pc: $(grep prefix= "$radice/$lib/pkgconfig/vidaux.pc")"
if grep -q '\.\.' "$radice/$lib/pkgconfig/vidaux.pc"; then sbaglio "vidaux.pc climbs out of its folder"; fi
XDG_CONFIG_HOME=$lavoro/config "$bin/installa_livello_tiled" 2>/dev/null
[ "$(readlink "$lavoro/config/tiled/extensions/livello")" = /usr/share/livelli/tiled ] \
    || sbaglio "installa_livello_tiled linked $(readlink "$lavoro/config/tiled/extensions/livello")"

# installa_livello_git gives git the installed programs, in a clone of the
# test's own; from here on no configuration of anyone's is read, nor home.
mkdir "$lavoro/casa"
export HOME=$lavoro/casa GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
if command -v git >/dev/null; then
    git init -q -b main "$lavoro/clone"
    "$bin/installa_livello_git" "$lavoro/clone" 2>/dev/null
    [ "$(git -C "$lavoro/clone" config --get merge.livello.driver)" = "'/usr/bin/unisci_livello' %O %A %B %P" ] \
        || sbaglio "installa_livello_git set merge.livello.driver to $(git -C "$lavoro/clone" config --get merge.livello.driver)"
    [ "$(git -C "$lavoro/clone" config --get diff.livello.textconv)" = "'/usr/bin/converti_livello' --testo" ] \
        || sbaglio "installa_livello_git set diff.livello.textconv to $(git -C "$lavoro/clone" config --get diff.livello.textconv)"
fi
[ "$("$bin/installa_livello_git" --version)" = "installa_livello_git $versione" ] || sbaglio "installa_livello_git --version"
[ "$("$bin/unisci_livello" --version)" = "unisci_livello $versione" ] || sbaglio "unisci_livello --version"

# The programs, from the root, as a designer uses them, against the build's own.
cd "$lavoro"
[ "$("$bin/editor_livelli" -i2t 197121 2>&1)" = "(1,2,3)" ] || sbaglio "editor_livelli -i2t 197121"
printf 'fill 3 7,0,0\nbox 30 40 30 45 3,0,0\nsave\nquit\n' | "$bin/editor_livelli" --sovrascrivi >/dev/null 2>&1 || true
[ "$(stat -c %s level.map)" = 7400 ] || sbaglio "the editor's session saved no level"
"$bin/converti_livello" level.map mappa.tmx
"$programmi/converti_livello" level.map costruita.tmx
cmp -s mappa.tmx costruita.tmx || sbaglio "converti_livello's map differs from the build's"
"$bin/converti_livello" mappa.tmx ritorno.map
cmp -s level.map ritorno.map || sbaglio "the level back from its map differs"
"$bin/converti_livello" --testo level.map > livello.txt
"$programmi/converti_livello" --testo level.map | cmp -s - livello.txt || sbaglio "converti_livello --testo differs from the build's"
cp level.map nostra.map
"$bin/unisci_livello" /dev/null nostra.map level.map || sbaglio "unisci_livello of a level with itself"
cmp -s level.map nostra.map || sbaglio "unisci_livello changed a level merged with itself"
export SDL_VIDEODRIVER=dummy
"$bin/anteprima_livello" level.map --bmp figura.bmp
"$programmi/anteprima_livello" level.map --bmp costruita.bmp
cmp -s figura.bmp costruita.bmp || sbaglio "anteprima_livello's picture differs from the build's"

# Games against the root's vidaux: with pkg-config, its file's prefix moved
# into the root (as the package's is /usr), and with CMake looking only
# where it looks on any Debian machine, moved into the root.
giochi=$sorgente/tests/vidaux
mkdir "$lavoro/pc"
sed "s|^prefix=/usr\$|prefix=$radice/usr|" "$radice/$lib/pkgconfig/vidaux.pc" > "$lavoro/pc/vidaux.pc"
PKG_CONFIG_PATH=$lavoro/pc pkg-config --cflags --libs vidaux > bandiere.txt
# The root's header and archive come first, before SDL's.
primo() { tr ' ' '\n' < bandiere.txt | sed -n "s/^$1//p" | head -n 1; }
if [ "$(realpath -m "$(primo -I)")" != "$radice/usr/include" ] || [ "$(realpath -m "$(primo -L)")" != "$radice/$lib" ]; then
    sbaglio "pkg-config: $(cat bandiere.txt)"
fi
# shellcheck disable=SC2046 # the flags are a list of words
cc -std=c99 -Wall -Wextra -Werror "$giochi/consumatore.c" -o con_pkgconfig $(cat bandiere.txt)
[ "$(./con_pkgconfig)" = ok ] || sbaglio "the pkg-config game"
cmake -S "$giochi/consumatore_cmake" -B gioco -DCMAKE_FIND_ROOT_PATH="$radice" >/dev/null
grep -q "^vidaux_DIR:PATH=$radice/$lib/cmake/vidaux\$" gioco/CMakeCache.txt \
    || sbaglio "find_package found $(grep '^vidaux_DIR' gioco/CMakeCache.txt)"
cmake --build gioco >/dev/null
[ "$(gioco/consumatore)" = ok ] || sbaglio "the CMake game"
echo "the package: built, its fields and files, lintian, its programs and games from its root"
