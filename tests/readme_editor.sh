#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's editor examples as a newcomer runs them: in one fresh folder,
# in the order the README gives them, each as written, with the programs on
# PATH. "A short session" is typed first (its lines after each prompt), as a
# person would before the scripts after it, then every sh block whose
# commands are only the editor, the converter, printf and mkdir (the others
# build, install, open windows or name placeholders). No step may meet an
# error, an unknown command, or a question it did not answer; the files the
# README says they make are there.
#
# Then the README's and the man page's words on the help text against the
# help itself: the commands it marks with '*' and those it leaves out of
# the README's table of commands.
# Usage: readme_editor.sh SOURCE_DIR BIN_DIR
set -uo pipefail
sorgente=$1 bin=$2
readme=$sorgente/README.md
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
sbaglio() { echo "readme_editor.sh: $*" >&2; exit 1; }
export PATH=$bin:$PATH

# Every fenced block, as NUMBER<TAB>KIND<TAB>LINE, one line of it a line.
awk '/^```/ { if (dentro) { dentro = 0 } else { dentro = 1; n++; tipo = substr($0, 4) } next }
     dentro { printf "%d\t%s\t%s\n", n, tipo, $0 }' "$readme" > "$lavoro/blocchi.tsv"

# A block runs when each command of it (first word of a line or after a
# pipe, quoted text aside) is one of these.
eseguibile() {
    local comandi
    comandi=$(sed -e "s/'[^']*'//g" -e 's/#.*//' -e 's/|/\n/g' <<< "$1" | awk 'NF { print $1 }' | sort -u)
    [ -n "$comandi" ] || return 1
    for c in $comandi; do
        case $c in editor_livelli | converti_livello | printf | mkdir) ;; *) return 1 ;; esac
    done
}

cartella=$lavoro/nuova
mkdir "$cartella"
cd "$cartella" || exit 1
# What each step says, judged: the editor's status is always 255.
giudica() {  # name, standard error
    local cattivo
    for cattivo in 'comando non riconosciuto' 'errore' 'non tenuto' 'impossibile' 'No such file' \
                   'non accettato' 'riga non consentita'; do
        if grep -qF "$cattivo" "$2"; then
            echo "readme_editor.sh: $1 says '$cattivo':" >&2
            cat "$2" >&2
            exit 1
        fi
    done
}

passi=0
for n in $(cut -f1 "$lavoro/blocchi.tsv" | uniq); do
    tipo=$(awk -F'\t' -v n="$n" '$1 == n { print $2; exit }' "$lavoro/blocchi.tsv")
    testo=$(awk -F'\t' -v n="$n" '$1 == n { sub(/^[^\t]*\t[^\t]*\t/, ""); print }' "$lavoro/blocchi.tsv")
    if [ "$tipo" = text ] && [ "$(head -n 1 <<< "$testo")" = '$ editor_livelli' ]; then
        # The transcript: what was typed after each prompt, through a pipe.
        sed -n 's/^input@[0-9]*> //p' <<< "$testo" > "$lavoro/digitato"
        editor_livelli < "$lavoro/digitato" > "$lavoro/uscita" 2> "$lavoro/errori"
        giudica "the short session" "$lavoro/errori"
        [ -f level.map ] || sbaglio "the short session saved no level.map"
        passi=$((passi + 1))
    elif [ "$tipo" = sh ] && eseguibile "$testo"; then
        # The README's own comments say where a line assumes what an
        # earlier block left, and the block runs as a person pastes it.
        bash -c "$testo" < /dev/null > "$lavoro/uscita" 2> "$lavoro/errori"
        # log.txt is where a block sends the editor's messages.
        [ -f log.txt ] && cat log.txt >> "$lavoro/errori" && rm log.txt
        giudica "the block \"$(head -n 1 <<< "$testo")\"" "$lavoro/errori"
        # The question goes to standard output; a script answers it on the
        # line after save.
        if grep -qF 'vuoi sovrascriverlo?' "$lavoro/uscita" && ! grep -qE 'save\\n[yn]\\n' <<< "$testo"; then
            sbaglio "the block \"$(head -n 1 <<< "$testo")\" is asked vuoi sovrascriverlo? and does not answer it"
        fi
        passi=$((passi + 1))
    fi
done
[ $passi -ge 7 ] || sbaglio "only $passi of the README's editor examples found"
[ -f livelli/3.map ] && [ -f livelli/3.tmx ] || sbaglio "livelli/3.map and its map are not there: $(ls -R)"
[ "$(tail -c +7401 livelli/3.map)" = "Raccogli 10 monete e trova la porta" ] ||
    sbaglio "livelli/3.map does not hold the objective: $(tail -c +7401 livelli/3.map)"

# The help as the editor prints it: each command's word, '*' kept.
printf 'help\n' | editor_livelli 2>&1 >/dev/null | sed -n 's/^\t\([*a-z]*\):.*/\1/p' > "$lavoro/aiuto"
segnati=$(sed -n 's/^\*//p' "$lavoro/aiuto" | sort | tr '\n' ' ')
nell_aiuto=$(tr -d '*' < "$lavoro/aiuto" | sort | tr '\n' ' ')
# The README's table of commands: the first word of each row's first cell.
tabella=$(awk '/^\| command \| what it does/ { dentro = 1; next } dentro && !/^\|/ { exit } dentro' "$readme" |
         sed -n 's/^| `\([a-z]*\)[ `].*/\1/p' | sort -u)
fuori=$(comm -23 <(echo "$tabella") <(tr ' ' '\n' <<< "$nell_aiuto" | sed '/^$/d' | sort) | tr '\n' ' ')
[ -n "$segnati" ] && [ -n "$fuori" ] || sbaglio "no marked or left-out commands found in the help"

# The sentence on the help, from "The help text is the program's own" to
# the full stop after "leaves out", in the README and in the man page.
frase() {
    tr '\n' ' ' | sed -n "s/.*The help text is the program's own\(.*leaves out[^.]*\)\..*/\1/p"
}
for dove in README.md editor_livelli.1; do
    if [ "$dove" = README.md ]; then
        testo=$(frase < "$readme")
    else
        testo=$(MANWIDTH=2000 man -l "$sorgente/man/editor_livelli.1" 2>/dev/null | frase)
    fi
    [ -n "$testo" ] || sbaglio "$dove: no sentence on the help text"
    detti=$(grep -o '\*[a-z][a-z]*' <<< "${testo%%leaves out*}" | tr -d '*' | sort | tr '\n' ' ')
    lasciati=$(sed 's/.*leaves out//; s/`//g; s/,/ /g; s/ and / /g' <<< "$testo" | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
    [ "$detti" = "$segnati" ] || sbaglio "$dove says the help marks '$detti'; it marks '$segnati'"
    [ "$lasciati" = "$fuori" ] || sbaglio "$dove says the help leaves out '$lasciati'; it leaves out '$fuori'"
done
echo "the README's $passi editor examples ran in order in a fresh folder; the help is as they say"
