#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the editor, the preview, the converter, the merge driver and git
# on levels against floors of our own (bench/) and prints each figure as a ratio to its floor, with its bound. Instruction
# counts come from callgrind, so they repeat on a busy machine; readline's
# walk over the whole history after every line (_hs_replace_history_data)
# is the same in both programs, grows with the history, and is reported on
# its own. Peak memory and the key wait are real measurements.
# Usage: scripts/bench.sh
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$radice"
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null
bin=$radice/build/default/bin
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
cd "$lavoro"

ripeti() { for ((i = 0; i < $2; i++)); do printf '%s\n' "$1"; done; }
: > vuoto.txt
ripeti "line 5" 10000 > line.txt
{ echo "fill 3 12,34,5678"; ripeti "show 3" 10000; } > show.txt
{ echo "fill 3 12,34,5678"; ripeti "blok" 2000; } > blok.txt
gruppi=$(ripeti "12,34,5678|" 50 | tr -d '\n')
{ echo "fill 3 12,34,5678"; for ((i = 0; i < 5000; i++)); do echo "edit 3"; echo "$gruppi"; done; } > edit.txt
seq 200000 | sed 's/^/line 5 /' > distinte.txt
# Each line of these changes the grid: two fills in turn, an undo and a redo
# in turn of one fill, two copies in turn onto row 4, two whole-grid boxes.
for ((i = 0; i < 5000; i++)); do echo "fill 3 12,34,5678"; echo "fill 3 56,78,1234"; done > fill.txt
{ echo "fill 3 12,34,5678"; for ((i = 0; i < 5000; i++)); do echo "undo"; echo "redo"; done; } > annulla.txt
{ echo "fill 3 12,34,5678"; echo "fill 5 56,78,1234"
  for ((i = 0; i < 5000; i++)); do echo "copy 3 4"; echo "copy 5 4"; done; } > copia.txt
for ((i = 0; i < 5000; i++)); do echo "box 0 0 36 49 1,2,3"; echo "box 0 0 36 49 4,5,6"; done > riquadro.txt
# 200,000 distinct lines that each change a row, so the history stays full.
seq 200000 | sed 's/.*/fill 5 &,0,0/' > cambi.txt

# Instructions of one run: "TOTAL WALK", the walk being readline's history pass.
istruzioni() {
    local ingresso=$1; shift
    valgrind --tool=callgrind --callgrind-out-file=cg.out "$@" < "$ingresso" >/dev/null 2>&1 || true
    callgrind_annotate --inclusive=yes cg.out 2>/dev/null | awk '
        /PROGRAM TOTALS/ { gsub(",", "", $1); totale = $1 }
        /_hs_replace_history_data/ && !giro { gsub(",", "", $1); giro = $1 }
        END { print totale, giro + 0 }'
}

# Per-line instructions over a run of N lines, less start-up and the walk.
per_riga() {
    local ingresso=$1 righe=$2; shift 2
    read -r base _ < <(istruzioni vuoto.txt "$@")
    read -r totale giro < <(istruzioni "$ingresso" "$@")
    echo $(( (totale - giro - base) / righe )) $(( giro / righe ))
}

risultati=()
esito=0
riporta() {  # name editor floor bound unit
    local rapporto
    rapporto=$(awk -v e="$2" -v p="$3" 'BEGIN { printf "%.3f", e / p }')
    local verdetto=ok
    awk -v r="$rapporto" -v b="$4" 'BEGIN { exit !(r <= b) }' || { verdetto=OVER; esito=1; }
    risultati+=("$(printf '| %-40s | %12s | %12s | %6s | %5s | %-4s |' "$1" "$2" "$3" "$rapporto" "$4" "$verdetto")")
}

editor=$bin/editor_livelli
read -r e_riga e_giro < <(per_riga line.txt 10000 "$editor")
read -r p_riga p_giro < <(per_riga line.txt 10000 "$bin/pavimento")
riporta 'per line, "line 5" (Ir)' "$e_riga" "$p_riga" 1.10

read -r e_show _ < <(per_riga show.txt 10001 "$editor")
read -r p_show _ < <(per_riga show.txt 10001 "$bin/pavimento" show)
riporta 'per line, "show 3" (Ir)' "$e_show" "$p_show" 1.20

# An edit is two lines, the command and the row's text; the floor reads the
# same lines and formats a row for each.
read -r e_edit _ < <(per_riga edit.txt 10001 "$editor")
read -r p_edit _ < <(per_riga edit.txt 10001 "$bin/pavimento" show)
riporta 'per line, "edit 3" + row text (Ir)' "$e_edit" "$p_edit" 1.20

read -r e_blok _ < <(per_riga blok.txt 2001 "$editor")
read -r p_blok _ < <(per_riga blok.txt 2001 "$bin/pavimento" blok)
riporta 'per line, "blok" (Ir)' "$e_blok" "$p_blok" 1.20

# One full redraw of the preview, every cell set, against SDL_FillRect of
# the 1850 tiles straight on the screen; only the drawing function counts.
python3 -c "import sys; sys.stdout.buffer.write(bytes((1 + i % 255) if i % 4 == 0 else 7 for i in range(7400)))" > pieno.map
ridisegno() {
    valgrind --tool=callgrind --callgrind-out-file=cg.out "--toggle-collect=$1" "${@:2}" >/dev/null 2>&1 || true
    callgrind_annotate cg.out 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
a_disegno=$(ridisegno 'disegna(*' "$bin/anteprima_livello" pieno.map --bmp pieno.bmp)
p_disegno=$(ridisegno '*riempi*' "$bin/pavimento_disegno")
riporta 'preview, one full redraw (Ir)' "$a_disegno" "$p_disegno" 1.50

# converti_livello, a full level to TMX (with its two tileset pictures) and
# back: instructions of each whole run, and the wall time of the pair.
conversione() {
    valgrind --tool=callgrind --callgrind-out-file=cg.out "$@" >/dev/null 2>&1 || true
    callgrind_annotate cg.out 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
}
c_andata=$(conversione "$bin/converti_livello" pieno.map pieno.tmx)
c_ritorno=$(conversione "$bin/converti_livello" pieno.tmx ritorno.map)
cmp -s pieno.map ritorno.map || { echo "bench: the conversion lost bytes" >&2; esito=1; }
inizio=$(date +%s%N)
for ((i = 0; i < 20; i++)); do
    "$bin/converti_livello" pieno.map pieno.tmx && "$bin/converti_livello" pieno.tmx ritorno.map
done
c_ms=$(( ($(date +%s%N) - inizio) / 20 / 1000000 ))
[ "$c_ms" -lt 50 ] || esito=1

# converti_livello on maps of junk within the 64 MiB cap: peak memory and
# wall time of each whole run, each bounded by 512 MiB and 2 s. The first is
# refused before it is parsed; the second holds the most elements, text
# nodes and attributes the counts let through; the last two stress the
# tileset lookup and the reading of .tsx files.
python3 - pieno.tmx <<'FINE'
import sys
mappa = open(sys.argv[1]).read()
def prima_della_fine(x): return mappa.replace("</map>", x + "</map>")
def tra_i_tileset(x): return mappa.replace(" <layer", x + " <layer", 1)
open("vuoti.tmx", "w").write(prima_della_fine("<x/>" * 15000000))
nodi = prima_della_fine('<x a="" b=""/>t' * 1000000)
open("nodi.tmx", "w").write(nodi.replace("</map>", "<!--" + "y" * ((64 << 20) - len(nodi) - 8) + "--></map>"))
open("tileset.tmx", "w").write(tra_i_tileset("".join(
    '<tileset firstgid="%d" name="byte" tilecount="256"/>' % (600 + 256 * k) for k in range(500000))))
open("grande.tsx", "w").write('<tileset name="byte" tilecount="256"><!--' + "x" * (40 << 20) + "--></tileset>")
open("tsx.tmx", "w").write(tra_i_tileset("".join(
    '<tileset firstgid="%d" source="grande.tsx"/>' % (600 + 256 * k) for k in range(100))))
FINE
spazzatura=()
for caso in "vuoti:1:15 million empty elements" "nodi:0:1 million elements, texts and 2 million attributes" \
            "tileset:0:500,000 tilesets" "tsx:0:100 references to one 40 MiB .tsx"; do
    nome=${caso%%:*} resto=${caso#*:}
    atteso=${resto%%:*} descrizione=${resto#*:}
    inizio=$(date +%s%N)
    stato=0
    "$bin/converti_livello" "$nome.tmx" "$nome.map" >/dev/null 2>&1 || stato=$?
    ms=$(( ($(date +%s%N) - inizio) / 1000000 ))
    kib=$("$bin/picco_memoria" vuoto.txt "$bin/converti_livello" "$nome.tmx" "$nome.map")
    [ "$stato" -eq "$atteso" ] || { echo "bench: converti_livello $nome.tmx ended with $stato" >&2; esito=1; }
    [ "$kib" -le $((512 << 10)) ] && [ "$ms" -le 2000 ] || esito=1
    spazzatura+=("converti_livello, $descrizione: peak $kib KiB, $ms ms, status $stato (bounds 524288 KiB, 2000 ms)")
done
rm -f vuoti.tmx nodi.tmx tileset.tmx grande.tsx tsx.tmx

# Level to TMX against a floor that writes the same TMX text and copies the
# same two pictures (bench/pavimento_tmx.cpp), each into a fresh folder.
mkdir nostro pavimento
c_tmx=$(conversione "$bin/converti_livello" pieno.map nostro/pieno.tmx)
p_tmx=$(conversione "$bin/pavimento_tmx" pieno.map pavimento/pieno.tmx "$radice/build/default/tessere")
for f in pieno.tmx converti_livello.blocchi.png converti_livello.byte.png; do
    cmp -s "nostro/$f" "pavimento/$f" || { echo "bench: the floor's $f is not the converter's" >&2; esito=1; }
done
riporta 'level to TMX, pictures copied (Ir)' "$c_tmx" "$p_tmx" 3.00

# Opening and saving a level in Tiled through the extension, against the same
# map as TMX: the CPU time (user and system) of `tiled --export-map` and of
# what it runs, Tiled's own start-up in both; wall time would mostly measure
# how long each program the extension starts waits for a core on a busy
# machine. The best of five rounds of 20 runs, in ms a run.
tiled_ms() {  # what to run 20 times, in the installed Tiled's environment
    local migliore= giro cpu
    for ((giro = 0; giro < 5; giro++)); do
        cpu=$( { TIMEFORMAT='%3U %3S'; time for ((i = 0; i < 20; i++)); do
                 "$@" >/dev/null 2>&1 || echo "bench: $* failed" >&2; done; } 2>&1 |
               awk '/failed/ { print; exit 1 } { printf "%d", ($1 + $2) * 1000 / 20 * 100 }') ||
            { echo "$cpu" >&2; exit 1; }
        if [ -z "$migliore" ] || [ "$cpu" -lt "$migliore" ]; then migliore=$cpu; fi
    done
    awk -v c="$migliore" 'BEGIN { printf "%.2f", c / 100 }'
}
# Named by its component, it leaves install_manifest.txt to a real install.
cmake --install "$radice/build/default" --component Unspecified --prefix "$lavoro/prefisso" >/dev/null
mkdir -m 700 run
read -r t_livello t_tmx < <(
    export HOME=$lavoro XDG_CONFIG_HOME=$lavoro/config XDG_RUNTIME_DIR=$lavoro/run QT_QPA_PLATFORM=offscreen
    "$lavoro/prefisso/bin/installa_livello_tiled" 2>/dev/null
    echo "$(tiled_ms tiled --export-map livello pieno.map tiled.map) $(tiled_ms tiled --export-map tmx pieno.tmx tiled.tmx)")
cmp -s pieno.map tiled.map || { echo "bench: Tiled's save is not the level" >&2; esito=1; }
riporta 'Tiled, open and save a level (CPU ms)' "$t_livello" "$t_tmx" 1.50

# A team's levels in git. The level's text for git diff, and the merge
# driver on three levels, against the level to TMX above: instructions of
# each whole run.
c_testo=$(conversione "$bin/converti_livello" --testo pieno.map)
"$bin/converti_livello" --testo pieno.map > testo.txt
"$bin/converti_livello" testo.txt testo_ritorno.map
cmp -s pieno.map testo_ritorno.map || { echo "bench: the level's text lost bytes" >&2; esito=1; }
riporta 'level to text (--testo) vs TMX (Ir)' "$c_testo" "$c_tmx" 1.00
# Ours and theirs each change cells of their own and share one conflict.
python3 - <<'FINE'
import random
random.seed(34)
base = bytearray(open("pieno.map", "rb").read())
for nome in ("nostra.map", "loro.map"):
    versione = bytearray(base)
    for _ in range(200):
        i = random.randrange(1850) * 4
        versione[i] = random.randrange(256)
    versione[0] = 1 if nome == "nostra.map" else 2
    open(nome, "wb").write(versione)
FINE
cp pieno.map base_unione.map
cp nostra.map unita.map
c_unione=$(conversione "$bin/unisci_livello" base_unione.map unita.map loro.map l.map)
riporta 'merge of three levels vs TMX (Ir)' "$c_unione" "$c_tmx" 1.50

# git log -p over 200 commits of one level, in a clone set up by the
# installed installa_livello_git: the first run, each version turned into
# text, against the same log with `od -An -tu4` as the textconv (one small
# process a version, the least a textconv costs); and the run again, the
# texts from git's cache, against git's own binary diff of the file. The
# best of three runs each, wall time in ms.
read -r g_primo g_od g_cache g_binario < <(
    export HOME=$lavoro GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$lavoro/gitconfig
    : > "$GIT_CONFIG_GLOBAL"
    export GIT_AUTHOR_NAME=bench GIT_AUTHOR_EMAIL=bench@example.org GIT_COMMITTER_NAME=bench \
           GIT_COMMITTER_EMAIL=bench@example.org
    git init -q -b main deposito
    cd deposito
    "$lavoro/prefisso/bin/installa_livello_git" 2>/dev/null
    cp ../pieno.map l.map
    git add .gitattributes l.map && git commit -q -m 0
    for ((c = 1; c < 200; c++)); do
        # A few cells a commit, as a designer's save.
        python3 -c "
import sys
b = bytearray(open('l.map', 'rb').read())
for k in range(3):
    b[((int(sys.argv[1]) * 37 + k * 601) % 1850) * 4] = (int(sys.argv[1]) + k) % 256
open('l.map', 'wb').write(b)" "$c"
        git commit -q -a -m "$c"
    done
    migliore_ms() {  # the best of three runs of git with the arguments
        local migliore= giro inizio ms
        for ((giro = 0; giro < 3; giro++)); do
            [ "${senza_cache:-}" = si ] && git update-ref -d refs/notes/textconv/livello 2>/dev/null
            inizio=$(date +%s%N)
            git "$@" >/dev/null
            ms=$(( ($(date +%s%N) - inizio) / 1000000 ))
            if [ -z "$migliore" ] || [ "$ms" -lt "$migliore" ]; then migliore=$ms; fi
        done
        echo "$migliore"
    }
    primo=$(senza_cache=si migliore_ms log -p)
    od=$(migliore_ms -c diff.livello.textconv='od -An -tu4' -c diff.livello.cachetextconv=false log -p)
    git log -p >/dev/null  # fills the cache
    cache=$(migliore_ms log -p)
    binario=$(migliore_ms log -p --no-textconv)
    git log -p -1 > ultimo.txt
    grep -q '^+[0-9][0-9]: ' ultimo.txt || echo "bench: git log -p shows no row of the level" >&2
    echo "$primo $od $cache $binario")
riporta 'git log -p, 200 commits vs od (ms)' "$g_primo" "$g_od" 1.50
riporta 'git log -p again, cached vs binary (ms)' "$g_cache" "$g_binario" 2.00

# Undo, redo, copy and box against a fill line, each line a change the
# history keeps.
read -r e_fill _ < <(per_riga fill.txt 10000 "$editor")
read -r e_annulla _ < <(per_riga annulla.txt 10001 "$editor")
riporta 'per line, "undo"/"redo" vs "fill" (Ir)' "$e_annulla" "$e_fill" 1.20
read -r e_copia _ < <(per_riga copia.txt 10002 "$editor")
riporta 'per line, "copy 3 4" vs "fill" (Ir)' "$e_copia" "$e_fill" 1.20
read -r e_riquadro _ < <(per_riga riquadro.txt 10000 "$editor")
riporta 'per line, "box 0 0 36 49" vs "fill" (Ir)' "$e_riquadro" "$e_fill" 1.20

# The change journal: fill lines through a pipe, each a record written at
# once, against the same lines in a folder whose journal's names are all
# taken by FIFOs, where the editor keeps none (as it did before it had one).
mkdir senza_giornale
mkfifo senza_giornale/.level.map.giornale
for ((i = 2; i <= 16; i++)); do mkfifo "senza_giornale/.level.map.giornale.$i"; done
cp vuoto.txt senza_giornale/
read -r g_fill _ < <(per_riga fill.txt 10000 "$editor")
read -r s_fill _ < <(cd senza_giornale && per_riga ../fill.txt 10000 "$editor")
riporta 'per "fill" line, journal vs none (Ir)' "$g_fill" "$s_fill" 1.20
for ((i = 0; i < 10000; i++)); do echo "fill 3 12,34,5678"; echo "fill 3 56,78,1234"; done > fill20000.txt
tempo_ms() {  # the best of three runs of the editor on FILE, in ms
    local migliore= giro inizio ms
    for ((giro = 0; giro < 3; giro++)); do
        inizio=$(date +%s%N)
        "$editor" < "$1" >/dev/null 2>&1 || true
        ms=$(( ($(date +%s%N) - inizio) / 1000000 ))
        if [ -z "$migliore" ] || [ "$ms" -lt "$migliore" ]; then migliore=$ms; fi
    done
    echo "$migliore"
}
g_ms=$(tempo_ms fill20000.txt)
s_ms=$(cd senza_giornale && tempo_ms ../fill20000.txt)
riporta '20,000 "fill" lines, journal vs none (ms)' "$g_ms" "$s_ms" 1.50
rm -f .level.map.giornale

read -r e_avvio _ < <(istruzioni vuoto.txt "$editor")
read -r p_avvio _ < <(istruzioni vuoto.txt "$bin/pavimento")
riporta 'start-up to first prompt (Ir)' "$e_avvio" "$p_avvio" 1.10

e_mem=$("$bin/picco_memoria" distinte.txt "$editor")
p_mem=$("$bin/picco_memoria" distinte.txt "$bin/pavimento")
riporta 'peak memory, 200,000 lines (KiB)' "$e_mem" "$p_mem" 1.10
# The history of changes costs little beside readline's own history.
c_mem=$("$bin/picco_memoria" cambi.txt "$editor")
riporta 'peak memory, 200,000 changes (KiB)' "$c_mem" "$e_mem" 1.20

# One write system call per display: a run with one blok against one without.
scritture() {
    strace -f -e trace=write -o tracce.txt "$editor" < "$1" >/dev/null 2>&1 || true
    grep -c '^[0-9]* *write(2,' tracce.txt
}
printf 'blok\n' > un_blok.txt
blok_scritture=$(( $(scritture un_blok.txt) - $(scritture vuoto.txt) ))

# attendi_un_tasto under a real X server: CPU used while it waits ~3 s.
# The server takes a free display number itself and says which on fd 3.
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>display.txt 2>/dev/null &
xvfb=$!
for ((i = 0; i < 200; i++)); do [ -s display.txt ] && break; sleep 0.05; done
export DISPLAY=:$(head -n 1 display.txt)
unset SDL_VIDEODRIVER
"$bin/attesa_tasto" > attesa.txt &
programma=$!
# This xdotool's search --sync has no time limit: look for 20 s at most.
finestra=
for ((i = 0; i < 400; i++)); do
    finestra=$(xdotool search --onlyvisible --classname attesa_tasto | head -n 1) && [ -n "$finestra" ] && break
    sleep 0.05
done
[ -n "$finestra" ] || { echo "bench: the attesa_tasto window did not appear within 20 s" >&2; exit 1; }
xdotool mousemove --sync --window "$finestra" 10 10
sleep 3
xdotool key a
sleep 1.2
# The one further event the wait ends on, unless the key's release was it.
kill -0 "$programma" 2>/dev/null && xdotool mousemove 30 30
wait "$programma"
parete=$(sed -n 's/.*parete=\([0-9.]*\).*/\1/p' attesa.txt)
cpu=$(sed -n 's/.*cpu=\([0-9.]*\).*/\1/p' attesa.txt)
cpu_per_cento=$(awk -v c="$cpu" -v w="$parete" 'BEGIN { printf "%.2f", 100 * c / w }')
verdetto=ok
awk -v p="$cpu_per_cento" 'BEGIN { exit !(p <= 1) }' || { verdetto=OVER; esito=1; }
[ "$blok_scritture" -eq 1 ] || esito=1

# The preview following a file under the same X server: save to picture,
# and its CPU while nothing changes.
"$bin/latenza_anteprima" "$bin/anteprima_livello" > latenza.txt
mediana=$(sed -n 's/.*mediana=\([0-9.]*\).*/\1/p' latenza.txt)
p95=$(sed -n 's/.*p95=\([0-9.]*\).*/\1/p' latenza.txt)
cpu_anteprima=$(sed -n 's/^cpu=\([0-9.]*\).*/\1/p' latenza.txt)
awk -v m="$mediana" -v c="$cpu_anteprima" 'BEGIN { exit !(m <= 30 && c <= 1) }' || esito=1
# A change typed at the editor and never saved, drawn from its journal.
"$bin/latenza_anteprima" "$bin/anteprima_livello" "$editor" > non_salvata.txt
ns_mediana=$(sed -n 's/.*mediana=\([0-9.]*\).*/\1/p' non_salvata.txt)
ns_p95=$(sed -n 's/.*p95=\([0-9.]*\).*/\1/p' non_salvata.txt)
awk -v m="$ns_mediana" 'BEGIN { exit !(m <= 30) }' || esito=1
# A change typed at a terminal, on the disk (fdatasync) before the next prompt.
"$bin/latenza_giornale" "$editor" > disco.txt
d_mediana=$(sed -n 's/.*mediana=\([0-9.]*\).*/\1/p' disco.txt)
d_p95=$(sed -n 's/.*p95=\([0-9.]*\).*/\1/p' disco.txt)
awk -v p="$d_p95" 'BEGIN { exit !(p <= 10) }' || esito=1

echo
printf '| %-40s | %12s | %12s | %6s | %5s | %-4s |\n' figure ours floor ratio bound ok
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..42})" "$(printf -- '-%.0s' {1..14})" \
    "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..7})" "------"
printf '%s\n' "${risultati[@]}"
echo
echo "write system calls per blok display: $blok_scritture (bound 1)"
echo "attendi_un_tasto: ${cpu} s CPU in ${parete} s of waiting, ${cpu_per_cento}% (bound 1%)"
echo "anteprima_livello --segui, save to picture over 50 saves: median ${mediana} ms (bound 30 ms), 95th percentile ${p95} ms"
echo "anteprima_livello --segui, CPU while nothing changes for 5 s: ${cpu_anteprima}% (bound 1%)"
echo "anteprima_livello --segui, an unsaved change typed at the editor to picture: median ${ns_mediana} ms (bound 30 ms), 95th percentile ${ns_p95} ms"
echo "editor at a terminal, a change to the disk before the next prompt: 95th percentile ${d_p95} ms (bound 10 ms), median ${d_mediana} ms"
echo "converti_livello, a full level to TMX and back: $c_andata + $c_ritorno Ir, ${c_ms} ms the pair (bound 50 ms)"
echo "git log -p over 200 commits of a level: ${g_primo} ms the first time, ${g_od} ms with od as the textconv, ${g_cache} ms again from the cache, ${g_binario} ms as a binary file"
printf '%s\n' "${spazzatura[@]}"
echo "Tiled, opening and saving a level through the extension: ${t_livello} ms of CPU, the same map as TMX ${t_tmx} ms"
echo "readline's history walk, not counted above, per line over 10,000 lines:" \
     "editor $e_giro Ir, floor $p_giro Ir"
exit $esito
