#!/usr/bin/env bash
# The man pages are clean roff (groff's warnings all on) and in step with
# the programs: every command of the editor, every option of both programs,
# and every routine of vidaux has its entry.
# Usage: pagine_man.sh MAN_DIR
set -euo pipefail
man=$1
for pagina in "$man"/editor_livelli.1 "$man"/anteprima_livello.1 "$man"/converti_livello.1 "$man"/installa_livello_tiled.1 "$man"/unisci_livello.1 "$man"/installa_livello_git.1 "$man"/vidaux.3; do
    avvisi=$(groff -ww -z -man "$pagina" 2>&1)
    [ -z "$avvisi" ] || { echo "$pagina: $avvisi" >&2; exit 1; }
done
voce() {  # page, then the words it must have as entries
    local pagina=$1; shift
    for parola in "$@"; do
        grep -Eq "^\.(B|BI|BR|TP) +\\\\?-?\\\\?-?${parola}( |$)|^\.B[IR]? +${parola}\b" "$man/$pagina" ||
            { echo "$pagina has no entry for $parola" >&2; exit 1; }
    done
}
voce editor_livelli.1 help quit add fill edit null copy box undo redo open show line blok save load '\\-t2i' '\\-i2t' '\\-todo' '\\-\\-sovrascrivi' '\\-\\-recupera' '\\-\\-version'
voce anteprima_livello.1 '\\-\\-confronta' '\\-\\-segui' '\\-\\-bmp' '\\-\\-griglia' '\\-\\-version'
voce converti_livello.1 '\\-\\-tessere' '\\-\\-rigoroso' '\\-\\-version' '\\-\\-testo'
voce installa_livello_tiled.1 '\\-\\-help' '\\-\\-version'
voce unisci_livello.1 '\\-\\-nostra' '\\-\\-loro' '\\-\\-version'
voce installa_livello_git.1 '\\-\\-version'
for routine in init attendi_un_tasto get_fps crea_superficie; do
    grep -q "^\.BR* ${routine} *()\|^\.B.*${routine}(" "$man/vidaux.3" ||
        { echo "vidaux.3 has no entry for $routine" >&2; exit 1; }
done
echo "man pages clean and complete"
