#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's section for teams, as a designer follows it: the programs
# installed to a prefix of the test's own and on PATH, a clone "mio-gioco"
# whose level livelli/3.map two branches change as the README's transcripts
# show (ours puts 3,0,0 at row 30, column 9 and sets the objective, the
# branch "porta" puts 7,0,0 there). The set-up block runs as written; git
# diff --word-diff and git merge must say what the README's transcripts
# say; then each way to settle the conflict runs as written, and the level
# committed must hold what the README says it holds.
# Usage: readme_git.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
sorgente=$1 build=$2
readme=$sorgente/README.md
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
sbaglio() { echo "readme_git.sh: $*" >&2; exit 1; }
command -v git > /dev/null || sbaglio "git is not installed (scripts/setup.sh installs it)"

# A command that takes longer than this on a loaded two-core machine hangs.
LIMITE=120
a_tempo() {  # what it is, then the command
    local cosa=$1 stato
    shift
    timeout "$LIMITE" "$@"
    stato=$?
    [ $stato -ne 124 ] || sbaglio "$cosa: no end within $LIMITE s"
    return $stato
}

a_tempo "cmake --install" cmake --install "$build" --component Unspecified --prefix "$lavoro/prefisso" > /dev/null ||
    sbaglio "cmake --install failed"
export PATH=$lavoro/prefisso/bin:$PATH
export GIT_AUTHOR_NAME=Designer GIT_AUTHOR_EMAIL=designer@example.org
export GIT_COMMITTER_NAME=Designer GIT_COMMITTER_EMAIL=designer@example.org
export GIT_CONFIG_NOSYSTEM=1

# A fenced block of the README by its first line: its lines after that one
# for a transcript (text), all of them for a command block (sh).
blocco() {  # kind, first line
    awk -v tipo="$1" -v primo="$2" '
        /^```/ { if (dentro) { if (trovato) exit; dentro = 0 } else { dentro = 1; n = 0; preso = (substr($0, 4) == tipo) } next }
        dentro && preso { n++; if (n == 1 && index($0, primo) == 1) trovato = 1; if (trovato) print }' "$readme"
}
impostazione=$(blocco sh 'cd mio-gioco')
parola_per_parola=$(blocco text '$ git diff --word-diff livelli/3.map' | tail -n +2)
fusione=$(blocco text '$ git merge porta' | tail -n +2)
con_l_editor=$(blocco sh "printf 'line 30")
una_parte=$(blocco sh 'git show :1:')
for b in impostazione parola_per_parola fusione con_l_editor una_parte; do
    [ -n "${!b}" ] || sbaglio "the README has no block for '$b'"
done

# What an editor script says must hold no error and no unanswered question.
giudica() {  # name, file of what it said
    local cattivo
    for cattivo in 'comando non riconosciuto' 'errore' 'non tenuto' 'Please answer' 'riga non consentita'; do
        grep -qF "$cattivo" "$2" && sbaglio "$1 says '$cattivo': $(cat "$2")"
    done
    return 0
}
modifica() {  # editor script, for livelli/3.map
    printf '%b' "$1" | a_tempo "the editor" editor_livelli --sovrascrivi livelli/3.map > /dev/null 2> "$lavoro/editor"
    giudica "the editor on '$1'" "$lavoro/editor"
}
# The cell's triplet, and the objective line, from the level's text.
cella() {  # row, column
    converti_livello --testo livelli/3.map | awk -v r="$(printf '%02d:' "$1")" -v k="$2" '$1 == r { print $(k + 2) }'
}
obiettivo() { converti_livello --testo livelli/3.map | sed -n 's/^obiettivo: //p'; }

cd "$lavoro" || exit 1
a_tempo "git init" git init -q mio-gioco || sbaglio "git init failed"
cd mio-gioco || exit 1
mkdir livelli
modifica 'fill 30 0,0,0\nsave\nquit\n'
git add livelli && a_tempo "git commit" git commit -qm livello || sbaglio "the first commit failed"

cd "$lavoro" || exit 1
a_tempo "the set-up block" bash -c "$impostazione" < /dev/null > "$lavoro/uscita" 2>&1 ||
    sbaglio "the set-up block failed: $(cat "$lavoro/uscita")"
cd mio-gioco || exit 1
[ -z "$(git status --porcelain)" ] || sbaglio "after the set-up, git status says: $(git status --porcelain)"

a_tempo "git checkout" git checkout -q -b porta || sbaglio "git checkout -b porta failed"
modifica 'line 30\nadd 9 7,0,0\nsave\nquit\n'
a_tempo "git commit" git commit -qam porta || sbaglio "the commit on porta failed"
a_tempo "git checkout" git checkout -q - || sbaglio "git checkout - failed"
modifica 'line 30\nadd 9 3,0,0\nstory Trova la porta\nsave\nquit\n'

# The transcript's lines, "..." standing for what it leaves out: a line
# that ends in " ..." is the start of one git writes.
confronta_trascrizione() {  # name, transcript, what git wrote
    local riga
    while IFS= read -r riga; do
        [ "$riga" = '...' ] && continue
        if [[ $riga == *' ...' ]]; then
            grep -qF -- "${riga% ...}" "$3" || sbaglio "$1 writes no line beginning '${riga% ...}': $(cut -c1-120 "$3")"
        else
            grep -qxF -- "$riga" "$3" || sbaglio "$1 writes no line '$riga': $(cut -c1-120 "$3")"
        fi
    done <<< "$2"
}
a_tempo "git diff --word-diff" git diff --word-diff livelli/3.map > "$lavoro/diff" || sbaglio "git diff failed"
confronta_trascrizione "git diff --word-diff" "$parola_per_parola" "$lavoro/diff"
a_tempo "git commit" git commit -qam nostra || sbaglio "our commit failed"

a_tempo "git merge" git merge porta > "$lavoro/fusione" 2>&1 && sbaglio "git merge porta merged clean: $(cat "$lavoro/fusione")"
confronta_trascrizione "git merge porta" "$fusione" "$lavoro/fusione"

# Settled with the editor, as written: the cell takes the value typed.
a_tempo "the editor's settling block" bash -c "$con_l_editor" < /dev/null > "$lavoro/uscita" 2> "$lavoro/editor" ||
    sbaglio "the editor's settling block failed: $(cat "$lavoro/editor")"
giudica "the editor's settling block" "$lavoro/editor"
[ "$(git rev-list --parents -n 1 HEAD | wc -w)" -eq 3 ] || sbaglio "the editor's settling block made no merge commit"
[ "$(cella 30 9)" = 7,0,0 ] || sbaglio "settled with the editor, row 30 column 9 is $(cella 30 9), not 7,0,0"
[ "$(obiettivo)" = "Trova la porta" ] || sbaglio "settled with the editor, the objective is '$(obiettivo)'"

# Settled for theirs by hand, as written: their cell, our objective.
a_tempo "git reset" git reset -q --hard HEAD~1 || sbaglio "git reset failed"
a_tempo "git merge" git merge porta > /dev/null 2>&1 && sbaglio "git merge porta merged clean the second time"
a_tempo "the block settling for theirs" bash -c "$una_parte" < /dev/null > "$lavoro/uscita" 2>&1 ||
    sbaglio "the block settling for theirs failed: $(cat "$lavoro/uscita")"
[ "$(cella 30 9)" = 7,0,0 ] || sbaglio "settled for theirs, row 30 column 9 is $(cella 30 9), not 7,0,0"
[ "$(obiettivo)" = "Trova la porta" ] || sbaglio "settled for theirs, the objective is '$(obiettivo)'"
[ "$(git status --porcelain)" = "M  livelli/3.map" ] ||
    sbaglio "settled for theirs, git status says: $(git status --porcelain)"
echo "the README's set-up, diff, merge and both ways to settle ran as written and did what it says"
