#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages are clean roff (groff's warnings all on) and in step with
# the programs: every command of the editor, every option of each program,
# and every routine of vidaux has its entry. Given the built programs, each
# option a program's own --help names must have its entry too, so an option
# added to a usage text and not to its page is caught.
# Usage: pagine_man.sh MAN_DIR [BIN_DIR]
set -euo pipefail
man=$1 bin=${2:-}
for pagina in "$man"/editor_livelli.1 "$man"/anteprima_livello.1 "$man"/converti_livello.1 "$man"/installa_livello_tiled.1 "$man"/unisci_livello.1 "$man"/installa_livello_git.1 "$man"/vidaux.3; do
    avvisi=$(groff -ww -z -man "$pagina" 2>&1)
    [ -z "$avvisi" ] || { echo "$pagina: $avvisi" >&2; exit 1; }
done
voce() {  # page, then the words it must have as entries
    # An entry is the line after .TP; a word in bold in the running text
    # is none.
    local pagina=$1 voci; shift
    voci=$(awk 'dopo { print } { dopo = /^\.TP/ }' "$man/$pagina")
    for parola in "$@"; do
        grep -Eq "^\.B[IR]? +(.* )?${parola}( |\"|$)" <<< "$voci" ||
            { echo "$pagina has no entry for ${parola//\\/}" >&2; exit 1; }
    done
}
voce editor_livelli.1 help quit add fill edit null copy box undo redo open story nostory show line blok save load \
    '\\-t2i' '\\-i2t' '\\-todo' '\\-h' '\\-\\-sovrascrivi' '\\-\\-recupera' '\\-\\-version'
voce anteprima_livello.1 '\\-\\-confronta' '\\-\\-segui' '\\-\\-bmp' '\\-\\-griglia' '\\-\\-version'
voce converti_livello.1 '\\-\\-tessere' '\\-\\-rigoroso' '\\-\\-version' '\\-\\-testo'
voce installa_livello_tiled.1 '\\-\\-help' '\\-\\-version'
voce unisci_livello.1 '\\-\\-nostra' '\\-\\-loro' '\\-\\-version'
voce installa_livello_git.1 '\\-\\-version'
# The options each usage text names: a word that starts with one dash or
# two, after a blank, a bracket, a bar or the line's start.
if [ -n "$bin" ]; then
    for programma in editor_livelli anteprima_livello converti_livello unisci_livello; do
        opzioni=$("$bin/$programma" --help 2>&1 | grep -oE '(^|[][[:space:]|(])--?[a-z][a-z0-9-]*' |
                  sed -E 's/^[][[:space:]|(]//' | sort -u) || true
        [ -n "$opzioni" ] || { echo "$programma --help names no option" >&2; exit 1; }
        for opzione in $opzioni; do
            voce "$programma.1" "$(sed 's/-/\\\\-/g' <<< "$opzione")"
        done
    done
fi
for routine in init attendi_un_tasto get_fps crea_superficie; do
    grep -q "^\.BR* ${routine} *()\|^\.B.*${routine}(" "$man/vidaux.3" ||
        { echo "vidaux.3 has no entry for $routine" >&2; exit 1; }
done
echo "man pages clean and complete"
