#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plants small faults, one at a time, in a scratch copy of the tree, runs the
# test suite on each, and prints which faults it caught and which survived.
# A fault that the suite lets through is a test to write. Each line of the
# list below is, separated by " ~ ": the file, the exact text to replace (its
# first occurrence; <NL> is a line end), the replacement, and what the fault is.
# Usage: scripts/mutazioni.sh          (MUTAZIONI_LAVORATORI=N: N scratch copies
#                                       side by side; a third of the cores)
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$radice/scripts/setup.sh"

MUTAZIONI=$(cat <<'LISTA'
livello/trasferimento.cpp ~ os.scrivi(fd, p + fatti, quanti - fatti) ~ os.scrivi(fd, p, quanti - fatti) ~ short write: the pointer does not advance
livello/trasferimento.cpp ~ os.leggi(fd, p + totale, quanti - totale) ~ os.leggi(fd, p, quanti - totale) ~ short read: every chunk to the buffer's start
livello/scrittura_sul_posto.cpp ~ os.tronca(file.fd, lunghezza_nuova) == 0 ~ true ~ overwrite keeps an old, longer file's tail
editor_livelli/file_livello.cpp ~ modi | O_NONBLOCK, 0666 ~ modi | O_NONBLOCK, 0644 ~ new file 0644 instead of 0666 less the umask
livello/scrittura_sul_posto.cpp ~     if (salvati >= 0) { ~     if (false) { ~ failed overwrite: old bytes not put back
editor_livelli/file_livello.cpp ~         scrivi_errore(forma_perror("errore scrittura file", errore)); ~         (void)errore; ~ dropped report of a failed write
editor_livelli/file_livello.cpp ~ letto.aperto ? "errore lettura file" ~ false ? "errore lettura file" ~ a failed read reported as a failed open
editor_livelli/ingresso.cpp ~ minuscola == 'y' ~ minuscola == 'n' ~ the question takes n for yes
editor_livelli/copia_hup.cpp ~     if (memcmp(&ora.schema, &su_disco.schema ~     if (false && memcmp(&ora.schema, &su_disco.schema ~ hang-up copy written without changes
livello/copia_da_gestore.cpp ~     (void)os.cancella(spazio.temporaneo);<NL>    return false; ~     return false; ~ hang-up copy: a failed temporary left behind
editor_livelli/copia_hup.cpp ~ if (copia_da_gestore(copia.in_casa, ~ if (false && copia_da_gestore(copia.in_casa, ~ hang-up copy: no fall-back to the home folder
livello/scrittura_sul_posto.cpp ~     if (errore != 0 && da_togliere) ~     if (errore != 0 && da_togliere && false) ~ a failed save of a new file leaves it torn
livello/copia_da_gestore.cpp ~     if (!destinazione.nome_proprio) { ~     if (true) { ~ a copy at home replaces another rescue
livello/copia_da_gestore.cpp ~         return info.st_mode & 0666; ~         return 0666; ~ a private level's copy readable by all
editor_livelli/chiusura.cpp ~ {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) ~ {SIGHUP, SIGTERM}) ~ a closed output or Ctrl-\ leaves no copy
editor_livelli/file_livello.cpp ~     Schema caricato = editor.mappa.schema;<NL>    sovrapponi_immagine(caricato, byte); ~     sovrapponi_immagine(editor.mappa.schema, byte);<NL>    Schema caricato = editor.mappa.schema; ~ load lays the file over the grid in place, where a hang-up sees it half done
editor_livelli/ingresso.cpp ~ if (!ingresso.terminale || (errore != 0 && errore != EIO)) ~ if (!ingresso.terminale || errore != 0) ~ a closed terminal's failed read taken for the end of a script
editor_livelli/file_livello.cpp ~     ricorda_su_disco(editor.file, mappa.schema, mappa.obiettivo); ~     (void)0; ~ a save not remembered as saved
editor_livelli/main.cpp ~     std::signal(SIGXFSZ, SIG_IGN); ~  ~ the file-size limit kills the editor
livello/lettura.cpp ~ + BLOCCO, modo.massimo) ~ , modo.massimo) ~ a file read whole held twice over
livello/lettura.cpp ~         errore = passato ? 0 : ENXIO; ~         errore = 0; ~ a FIFO without a writer read as an empty file
livello/schema.cpp ~ (b << 8) ~ (b << 9) ~ encoding: b shifted wrong
livello/schema.cpp ~ static_cast<std::int32_t>(n >> 16), ~ static_cast<std::int32_t>((n >> 16) & 0x7FFF), ~ decoding: c loses its top bit
livello/schema.cpp ~ const std::size_t spostamento = 8 * (j % 4); ~ const std::size_t spostamento = 8 * (3 - j % 4); ~ image: big-endian cells
editor_livelli/testo.cpp ~         return std::numeric_limits<std::int32_t>::max(); ~         return 0; ~ number reader: no clamp at the top
editor_livelli/testo.cpp ~ return c == ' ' || (c >= '\t' && c <= '\r'); ~ return c == ' '; ~ number reader: only blanks skipped
editor_livelli/interprete.cpp ~ if (n < 0 || n >= RIGHE) { ~ if (n < 0 || n > RIGHE) { ~ row test: wrong bound
editor_livelli/interprete.cpp ~ {.parola = "add", .esegui = comando_add, .riga = Riga::RESTA, ~ {.parola = "add", .esegui = comando_add, .riga = Riga::A_N, ~ add moves the current row
editor_livelli/interprete.cpp ~ (riga.size() == 4 || riga[4] == ' ') ~ (riga.size() >= 4) ~ help test: "helpme" is help
editor_livelli/interprete.cpp ~     return 0; ~     return riga_corrente; ~ unrecognised word keeps the row
editor_livelli/comandi.cpp ~     for (int colonna = 0; colonna < COLONNE; ++colonna)<NL>        cella(schema, argomenti.n, colonna) = valore; ~     for (int colonna = 0; colonna < COLONNE - 1; ++colonna)<NL>        cella(schema, argomenti.n, colonna) = valore; ~ fill misses the last column
editor_livelli/comandi.cpp ~         p = scrivi_byte(p, t.a); ~         p = scrivi_byte(p, t.b); ~ show: a swapped for b
editor_livelli/comandi.cpp ~ testo.remove_prefix(fine == std::string_view::npos ? testo.size() : fine + 1); ~ testo.remove_prefix(fine == std::string_view::npos ? testo.size() : fine + 2); ~ edit: groups misread
editor_livelli/comandi.cpp ~     assegna_schema(editor.mappa.schema, Schema{}); ~     cella(editor.mappa.schema, 0, 0) = 0; ~ null clears one cell
editor_livelli/ingresso.cpp ~ return ingresso.terminale && c == '\r' ? '\n' : c; ~ return c; ~ typed-ahead answer: CR is no line end
editor_livelli/ingresso.cpp ~ const std::size_t fine = riga.find_first_of("\n\r"); ~ const std::size_t fine = std::string::npos; ~ a paste runs only its first line
editor_livelli/ingresso.cpp ~         } else if (errno == EAGAIN || errno == EWOULDBLOCK) {<NL>            attendi_ingresso(); ~         } else if (false) {<NL>            attendi_ingresso(); ~ non-blocking input read as its end
editor_livelli/ingresso.cpp ~             ingresso.annullata = true; ~             ingresso.annullata = false; ~ Ctrl-C runs the line typed so far
editor_livelli/interprete.cpp ~     if (!ingresso.terminale || ingresso.perduto || !livello_modificato(editor.file, editor.mappa)) ~     if (!ingresso.terminale || ingresso.perduto || (livello_modificato(editor.file, editor.mappa) && false)) ~ quit asks even with nothing unsaved
editor_livelli/storia.cpp ~     storia.passi.resize(storia.fatti); ~  ~ a new change keeps the undone ones in the list
editor_livelli/storia.h ~ PASSI_MASSIMI = 1000 ~ PASSI_MASSIMI = 999 ~ fewer than 1,000 changes taken back
editor_livelli/storia.cpp ~     if (passo.tratti.empty())<NL>        return; ~  ~ a command that changed nothing is a step
editor_livelli/interprete.cpp ~ {.parola = "edit", .esegui = comando_edit, .celle = true, .storia = Storico::REGISTRA} ~ {.parola = "edit", .esegui = comando_edit, .celle = true} ~ an edit cannot be taken back
editor_livelli/comandi.cpp ~ for (int riga = prima + 1; riga <= std::max(argomenti.n, riga2); ++riga) ~ for (int riga = prima + 1; riga <= riga2; ++riga) ~ box with its rows reversed fills one row
editor_livelli/interprete.cpp ~         dimentica_storia(editor.storia); ~         (void)0; ~ open keeps the old level's history
editor_livelli/file_livello.cpp ~ chiedere = !livello.sovrascrivi || cambiato; ~ chiedere = true; ~ --sovrascrivi still asks
editor_livelli/file_livello.cpp ~ chiedere = !livello.sovrascrivi || cambiato; ~ chiedere = !livello.sovrascrivi; ~ --sovrascrivi saves over another program's file unasked
editor_livelli/file_livello.cpp ~         if (contenuto_ora(livello.nome) == chiesto)<NL>            break; ~         break; ~ y taken for a file changed while the question waited
editor_livelli/ciclo.cpp ~ if (sguardo_al_file(file) != Sguardo::FERMO) ~ if (sguardo_al_file(file) == Sguardo::UGUALE) ~ the reload takes a file still being written
editor_livelli/ciclo.cpp ~ libero && dividi_livello(file.ora).intero; ~ libero; ~ the reload takes a file cut short
editor_livelli/file_livello.cpp ~     if (ripreso.sul_cambiato) ~     if (false) ~ work taken back over a newer level saves over it unasked
editor_livelli/giornale_editor.cpp ~         stato.annotato = esito.partenza;<NL> ~  ~ a second crash forgets the level changed after the first
livello/giornale.cpp ~ std::string byte = g.intestazione; ~ std::string byte = intestazione_giornale(::getpid(), 0, schema, obiettivo); ~ the journal written afresh forgets the level it started from
livello/giornale_formato.cpp ~  || !crc_giusto(b, pos, TESTA_VOCE + carico)) ~ ) ~ a journal record's crc not checked
livello/giornale_formato.cpp ~ return static_cast<std::size_t>(ultimo - numero + 1) ~ return static_cast<std::size_t>(1) ~ a damaged journal counts one change lost, whatever follows
livello/giornale.cpp ~ O_RDONLY | O_NOFOLLOW | O_NONBLOCK ~ O_RDONLY | O_NONBLOCK ~ a link at the journal's name is followed
livello/giornale.cpp ~     else if (!ha_la_magia(fd)) ~     else if (!ha_la_magia(fd) && false) ~ a file at the journal's name that does not begin as one is read as one
livello/giornale.cpp ~ operazioni_file().tronca(g.fd, static_cast<off_t>(g.lunghezza)) == 0 ~ false ~ half a record left in the journal
livello/giornale.cpp ~         esito = os.blocca(fd, LOCK_EX | LOCK_NB); ~         esito = 0; ~ a live editor's journal taken for a crashed one
editor_livelli/chiusura.cpp ~         std::atexit(alla_fine); ~         (void)alla_fine; ~ a clean end leaves the journal
editor_livelli/giornale_editor.cpp ~ offerte al prossimo avvio\n");<NL>    rilascia_giornale(t); ~ offerte al prossimo avvio\n"); ~ a crashed journal found at the first change is kept locked
editor_livelli/giornale_editor.cpp ~ numero <= NOMI_GIORNALE && errore == EEXIST ~ numero <= 1 && errore == EEXIST ~ a second editor keeps no journal
editor_livelli/giornale_editor.cpp ~ stato.recuperato && stato.giornale.fd >= 0 ~ false ~ work taken back is thrown away at a script's end
editor_livelli/chiusura.cpp ~         togli_giornale_dal_gestore(protetto->giornale.gestore); ~         (void)0; ~ a written hang-up copy leaves the journal
editor_livelli/ciclo.cpp ~             giornale_su_disco(editor.giornale); ~             (void)0; ~ a typed change not flushed before the prompt
editor_livelli/interprete.cpp ~     esegui_voce(editor, *trova_comando("load"), argomenti); ~     comando_load(editor, argomenti); ~ a reload that undo cannot take back
anteprima_livello/finestra.cpp ~     titolo.non_salvato = segui_giornali(seguito.percorso, ripresa); ~     titolo.non_salvato = false; ~ the preview ignores a live editor's journal
anteprima_livello/osservatore.cpp ~                 riletture.da_capo(); ~                 (void)0; ~ a killed editor's journal drawn as live until something else stirs
editor_livelli/ciclo.cpp ~ !e_commento(linea)) { ~ true) { ~ comments enter the line history
editor_livelli/ciclo.cpp ~ if (!std::isdigit(static_cast<unsigned char>(linea[0]))) ~ if (true) ~ digit-first lines run
editor_livelli/opzioni.cpp ~     if (v.quanti < 3) { ~     if (v.quanti < 2) { ~ -t2i takes two values
editor_livelli/opzioni.cpp ~ opzioni.file = optind < argc ? argv[optind] : nullptr; ~ opzioni.file = nullptr; ~ the level file on the command line ignored
vidaux/vidaux.cpp ~     SDL_FreeSurface(tmp); ~  ~ crea_superficie leaks its intermediate surface
vidaux/vidaux.cpp ~ passati < 1000; ~ passati < 1; ~ attendi_un_tasto without its second's pause
vidaux/vidaux.cpp ~     SDL_PushEvent(&evento);<NL>    return true; ~     return true; ~ attendi_un_tasto swallows SDL_QUIT
vidaux/vidaux.cpp ~ 1000 / intervallo ~ 1001 / intervallo ~ get_fps off by one
vidaux/vidaux.cpp ~         exit(-1); ~         exit(1); ~ init ends with the wrong status
livello/include/livello/tavolozza.h ~ {0, 168, 0},     // 3: grass ~ {0, 160, 0},     // 3: grass ~ a wrong colour in the palette
livello/include/livello/tavolozza.h ~ TAVOLOZZA[(valore - 1) % 16] ~ TAVOLOZZA[valore % 16] ~ palette index shifted
anteprima_livello/titolo.cpp ~ std::to_string(t.b) + "," + std::to_string(t.c) ~ std::to_string(t.c) + "," + std::to_string(t.b) ~ title: b and c swapped
anteprima_livello/finestra.cpp ~     if (!seguito.detto)<NL> ~     if (true)<NL> ~ an unreadable file told at every event
anteprima_livello/finestra.cpp ~ evento.key.keysym.sym == SDLK_q ~ evento.key.keysym.sym == SDLK_w ~ q does not close the window
anteprima_livello/osservatore.cpp ~ IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF ~ IN_MOVED_FROM | IN_DELETE_SELF ~ a folder renamed in on the way not seen
anteprima_livello/osservatore.cpp ~         if (riarma)<NL> ~         if (false)<NL> ~ a folder replaced or a link retargeted is not followed
anteprima_livello/osservatore.cpp ~                 evento_in_coda = false; ~                 file_da_spingere = false; ~ a push refused by a full queue leaves the flag set
anteprima_livello/osservatore.cpp ~     filo.join(); ~     filo.detach(); ~ the watcher thread outlives SDL
anteprima_livello/osservatore.cpp ~ ? ::inotify_add_watch(inotify, file.c_str(), EVENTI_FILE | IN_MASK_ADD) ~ ? -1 ~ a save through a hard link of the followed file not seen
anteprima_livello/titolo.cpp ~ titolo.dentro = x >= 0 && y >= 0 && ~ titolo.dentro = ~ the pointer left of the picture named as over column 0
livello/percorso.cpp ~         aggiungi_componenti(resto, bersaglio); ~         resto.clear(); ~ a link's target not followed
anteprima_livello/sorveglianza.cpp ~ : risolvi_percorso(file).passi) ~ : std::vector<PassoPercorso>(1, risolvi_percorso(file).passi.back())) ~ the folders above the file not watched
anteprima_livello/finestra.cpp ~     return evento.type == SDL_VIDEOEXPOSE || ~     return false || ~ no redraw when uncovered
anteprima_livello/titolo.cpp ~         testo += " - file assente"; ~         (void)0; ~ a file gone not said in the title
anteprima_livello/uscita_bmp.cpp ~     if (!uscita_sovrascrivibile(opzioni.bmp)) ~     if (false) ~ --bmp writes over a level file
anteprima_livello/griglia.cpp ~         etichetta(schermo, schema, 0, colonna, colonna); ~         etichetta(schermo, schema, 0, colonna + 1, colonna); ~ a column's number one cell off
anteprima_livello/griglia.cpp ~ k < COLONNE ? k * LATO : larghezza - 1 ~ k * LATO ~ the last column's outline off the picture
anteprima_livello/finestra.cpp ~ evento.key.keysym.sym == SDLK_g ~ evento.key.keysym.sym == SDLK_h ~ g does not toggle the grid
anteprima_livello/uscita_bmp.cpp ~         return true;  // as mktemp leaves it ~         return false; ~ --bmp refuses an empty OUT
livello/accanto.cpp ~     if (esito.errore != 0) {<NL>        (void)os.cancella(temporaneo.c_str()); ~     if (esito.errore != 0) {<NL>        (void)0; ~ a failed replacement leaves its temporary file
livello/accanto.cpp ~ modi | O_CREAT | O_EXCL | O_NOFOLLOW ~ modi | O_CREAT ~ the temporary file written through a link planted at its name
livello/sostituzione.cpp ~     come_il_vecchio(fd, temporaneo, *p.meta, *p.esito); ~     (void)come_il_vecchio, (void)fd, (void)temporaneo, (void)p; ~ a replaced file loses its mode, owner, ACL and attributes
livello/sostituzione.cpp ~ scrivi_accanto(meta.percorso, contenuto, come) ~ scrivi_accanto(nome, contenuto, come) ~ a link replaced by a plain file
livello/accanto.cpp ~         const SegnaliTenuti tenuti(segnali_di_fine()); ~         const SegnaliTenuti tenuti(insieme_di({})); ~ an ending signal leaves the temporary file
livello/sostituzione.cpp ~         esito.errore = rifiutato(meta); ~         esito.errore = 0 * rifiutato(meta); ~ a device, a FIFO or a read-only file replaced
livello/accanto.cpp ~     base.resize(std::min(base.size(), std::size_t{NAME_MAX} - (punto ? 1 : 0) - SUFFISSO));<NL> ~ <NL> ~ a long target name makes the temporary name too long
livello/scrittura_sul_posto.cpp ~     riuscito = riuscito && sincronizza(file.fd); ~     (void)0; ~ a save said done before it is on the disk
editor_livelli/file_livello.cpp ~ ricorda_contenuto(editor.file, byte, true, &scritto); ~ ricorda_contenuto(editor.file, byte, true); ~ a save takes a file renamed in meanwhile for its own
editor_livelli/file_livello.cpp ~ carica(editor, *argomenti.letti, false, argomenti.letti_da); ~ carica(editor, *argomenti.letti, false); ~ a reload takes a file renamed in meanwhile for its own
livello/giornale.cpp ~     come.senza_nome = true; ~     (void)0; ~ the journal named while it is written: a kill -9 leaves its temporary
livello/accanto.cpp ~         riapri_per_nome(esito, bersaglio, come); ~         (void)riapri_per_nome; ~ the journal written through its unnamed descriptor: its watchers miss the records
livello/giornale.cpp ~ if (os.blocca(fd, LOCK_EX | LOCK_NB) == 0 && stesso_file ~ if (stesso_file ~ a live editor's temporary of its journal removed as a dead one's
livello/accanto.cpp ~ return voce.size() == radice.size() + SUFFISSO - 1 && voce.starts_with ~ return voce.starts_with ~ a file whose name only begins as a journal's temporary removed
editor_livelli/giornale_editor.cpp ~     if (!interrotti.empty())<NL>        (void)togli_temporanei_morti(file); ~ <NL> ~ a killed session's temporary beside its crashed journal left for good
editor_livelli/giornale_editor.cpp ~ if (errore == 0 && stato.giornale.con_nome) ~ if (false) ~ where no file can be unnamed, a temporary left by a kill as the journal began stays
converti_livello/tmx_tileset.cpp ~     if (gid & BIT_CAPOVOLTA) ~     if (false) ~ a flipped tile read as its value
converti_livello/decodifica.cpp ~ 16 + MAX_WBITS ~ MAX_WBITS ~ gzip layers not read
converti_livello/tmx_lettura.cpp ~         if (trovato)<NL>            return fallito(std::string("strato ~         if (false)<NL>            return fallito(std::string("strato ~ a repeated layer taken
converti_livello/tmx_tileset.cpp ~ { return g < t.primo; } ~ { return g <= t.primo; } ~ a tile given to the wrong tileset
converti_livello/tmx_tileset.cpp ~ tileset.erase(std::unique(tileset.begin(), ~ tileset.erase(std::unique(tileset.end(), ~ of two tilesets at one firstgid the last stands
converti_livello/tmx_dati.cpp ~ else if (!numero(campo, gid[quanti])) ~ else if (!numero(campo, gid[quanti]) && false) ~ an XML tile's junk gid taken as a tile
converti_livello/tmx_xml.cpp ~ > MASSIMO_ELEMENTI) ~ > MASSIMO_ELEMENTI * 64) ~ a map of junk elements parsed whole
converti_livello/tmx_tileset.cpp ~ (std::filesystem::path(cartella) / sorgente).string() ~ cartella + "/" + sorgente ~ an absolute tileset source looked for beside the map
converti_livello/tmx_tileset.cpp ~ auto voce = sorgenti.find(file); ~ auto voce = sorgenti.end(); ~ a .tsx read again for every tileset naming it
converti_livello/tmx_lettura.cpp ~ {MASSIMO_FILE_TILED, true, nullptr} ~ {MASSIMO_FILE_TILED, false, nullptr} ~ a map or .tsx FIFO refused with its writer there
converti_livello/tmx_dati.cpp ~ if (chiari.size() != CELLE * 4) ~ if (chiari.size() < CELLE * 4) ~ base64 data too long taken
converti_livello/tmx_tileset.cpp ~     if (suo != nullptr && !suo->nostro) ~     if (false) ~ a tile of another tileset read as a value
converti_livello/tmx_lettura.cpp ~     tralasciati_in(mappa, tralasciati); ~     (void)mappa; ~ left-out layers not said
converti_livello/tmx_strati.h ~ {"c_alto", 24, NOME_BYTE} ~ {"c_alto", 23, NOME_BYTE} ~ c's high byte in the wrong bits
converti_livello/pittura_tessere.cpp ~ (LATO_TESSERA - larghezza_numero(valore, 1)) / 2, 6, 1, ~ (LATO_TESSERA - larghezza_numero(valore, 1)) / 2 - 2, 0, 1, ~ the label on a tile's corner
livello/pittura_cifre.cpp ~ if (cifra[y] & (4 >> x)) ~ if (cifra[y] & (1 << x)) ~ digits painted mirrored
converti_livello/pittura_tessere.cpp ~         return colore_blocco(valore); ~         return colore_blocco(valore + 1); ~ tiles in the wrong colours
converti_livello/scrittura.cpp ~         } else if (presente.byte != ~         } else if (false && presente.byte != ~ a game's own picture of that name replaced
converti_livello/scrittura.cpp ~ for (const char* nome : tessere_mancanti(cartella)) ~ (void)tessere_mancanti;<NL>    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) ~ our own pictures rewritten at every conversion
converti_livello/da_tmx.cpp ~     if (!lettura.riuscita) ~     if (false) ~ a bad map converted all the same
converti_livello/decodifica.cpp ~         if (uguali > 0)<NL>            return false; ~  ~ base64 data after the padding taken
converti_livello/scrittura.cpp ~ esito.acl == 0         ? "gli attributi estesi" ~ esito.acl == 0         ? "l'ACL" ~ a lost attribute said to be the ACL
editor_livelli/file_livello.cpp ~ byte_del_livello(mappa.schema, mappa.obiettivo) ~ byte_del_livello(mappa.schema, {}) ~ save drops the objective
editor_livelli/file_livello.cpp ~     assegna_mappa(editor.mappa, caricato, diviso.obiettivo); ~     assegna_schema(editor.mappa.schema, caricato); ~ load keeps the objective the file does not have
livello/obiettivo.cpp ~     if (altro_dopo) { ~     if (false && altro_dopo) { ~ a file longer than any level read as one
editor_livelli/storia.cpp ~     assegna_mappa(mappa, nuovo, dopo ? passo.obiettivo->dopo : passo.obiettivo->prima); ~     assegna_schema(mappa.schema, nuovo); ~ undo leaves the objective as it is
editor_livelli/su_disco.cpp ~     return !stessa_mappa(mappa.schema, mappa.obiettivo, file.su_disco); ~     return std::memcmp(&mappa.schema, &file.su_disco.schema, sizeof mappa.schema) != 0; ~ an objective not saved is no unsaved work
editor_livelli/copia_hup.cpp ~ return DIMENSIONE_IMMAGINE + quanti; ~ return DIMENSIONE_IMMAGINE; ~ the hang-up copy without the objective
editor_livelli/obiettivo_livello.cpp ~ if (verifica.difetto != DifettoObiettivo::nessuno) { ~ if (false) { ~ story takes any text for an objective
editor_livelli/obiettivo_livello.cpp ~ obiettivo_visibile(obiettivo) + '\n' ~ obiettivo + '\n' ~ story sends control characters to the terminal
editor_livelli/opzioni.cpp ~                 troppi_file(argv[optind + 1]); ~                 (void)troppi_file; ~ a second level file name passed over
converti_livello/tmx_xml.cpp ~ nul != std::string_view::npos) ~ false && nul != std::string_view::npos) ~ a NUL reference cuts the objective short
converti_livello/da_livello.cpp ~     controlla_al_posto(fuori); ~     (void)controlla_al_posto; ~ a refused conversion writes the tileset pictures
livello/testo_livello.cpp ~ if (valori[k] > MASSIMI[k]) ~ if (valori[k] > 65535) ~ level's text: a and b let through up to 65535
livello/testo_livello.cpp ~ if (colonna == COLONNE) ~ if (colonna == COLONNE + 1) ~ level's text: a row of 51 cells read
livello/testo_livello.cpp ~ if (letto != static_cast<std::uint32_t>(attesa)) ~ if (false) ~ level's text: rows out of order read
livello/testo_livello.cpp ~ dove = std::to_chars(dove, fine, n >> 16).ptr; ~ dove = std::to_chars(dove, fine, (n >> 16) & 0x7FFF).ptr; ~ level's text: c loses its top bit
converti_livello/testo.cpp ~ leggi_il_livello(livello, true) ~ leggi_il_livello(livello, false) ~ --testo takes a file that is no level
unisci_livello/unione.cpp ~     if (nostra == base)<NL>        return loro; ~     if (nostra == base)<NL>        return nostra; ~ merge: a change of theirs alone dropped
unisci_livello/unione.cpp ~ if (nostra == loro || loro == base) ~ if (loro == base) ~ merge: the same change on both sides a conflict
unisci_livello/main.cpp ~ return unione.conflitti.empty() || chiamata.deciso ? 0 : 1; ~ return 0; ~ merge driver: conflicts reported clean
unisci_livello/installa_livello_git.in ~ '.*.map.giornale*' ~ '.*.map.giornale' ~ git set-up: a second editor's journal not excluded
unisci_livello/installa_livello_git.in ~ imposta diff.livello.cachetextconv true ~ : ~ git set-up: no textconv cache
LISTA
)

# Workers side by side, each with a scratch copy of its own and every
# W-th fault of the list: most of a suite's time is waits on terminals,
# windows and timers, which the other workers fill.
lavori=$(nproc)
lavoratori=${MUTAZIONI_LAVORATORI:-$(( lavori >= 6 ? lavori / 3 : 1 ))}
[[ $lavoratori =~ ^[1-9][0-9]*$ ]] ||
    { echo "mutazioni: MUTAZIONI_LAVORATORI must be a whole number from 1 up" >&2; exit 2; }
per_lavoratore=$(( lavori / lavoratori * 2 ))
(( per_lavoratore > 0 )) || per_lavoratore=1
mapfile -t righe < <(grep -v '^$' <<< "$MUTAZIONI")
esiti=$(mktemp -d)
trap 'rm -rf "$esiti"' EXIT

prepara() {  # DIR: the tree copied there and built
    (cd "$radice" && git ls-files -z | xargs -0 tar cf - | tar xf - -C "$1")
    cmake -S "$1" --preset ci >/dev/null
    cmake --build "$1/build/ci" -j "$per_lavoratore" >/dev/null
}

# The suite in DIR, its input not the list's: a planted fault may leave a
# program reading standard input.
suite() {
    ctest --test-dir "$1/build/ci" -j "$per_lavoratore" -E configurazioni --timeout 300 >/dev/null 2>&1 </dev/null
}

lavora() {  # W: plants faults W, W + lavoratori, ... in a copy of its own
    local copia="$esiti/copia$1" numero riga file prima dopo esito
    mkdir "$copia"
    prepara "$copia"
    for ((numero = $1; numero < ${#righe[@]}; numero += lavoratori)); do
        riga=${righe[numero]}
        file=${riga%% ~ *}; riga=${riga#* ~ }
        prima=${riga%% ~ *}; riga=${riga#* ~ }
        dopo=${riga%% ~ *}
        cp "$copia/$file" "$copia/$file.originale"
        if ! python3 - "$copia/$file" "$prima" "$dopo" <<'PY'
import sys
percorso, prima, dopo = sys.argv[1], sys.argv[2], sys.argv[3]
prima, dopo = (t.replace('<NL>', '\n') for t in (prima, dopo))
testo = open(percorso).read()
if prima not in testo:
    sys.exit(1)
open(percorso, 'w').write(testo.replace(prima, dopo, 1))
PY
        then
            esito="NOT FOUND"
        elif ! cmake --build "$copia/build/ci" -j "$per_lavoratore" >/dev/null 2>&1; then
            esito="NO BUILD"
        elif suite "$copia"; then
            esito=SURVIVED
        else
            esito=caught
        fi
        # Put back newer than the fault's build, or make keeps the fault in.
        mv "$copia/$file.originale" "$copia/$file"
        touch "$copia/$file"
        echo "$esito" > "$esiti/$numero"
    done
    rm -rf "$copia"
}

mkdir "$esiti/base"
prepara "$esiti/base"
suite "$esiti/base" || { echo "mutazioni: the suite fails before any fault is planted" >&2; exit 1; }
rm -rf "$esiti/base"

pids=()
for ((w = 0; w < lavoratori; w++)); do
    lavora "$w" &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

# A fault that did not build is one that cannot be planted as written: the
# list is out of date there, as much as for one not found.
sopravvissute=0
printf '| %-4s | %-52s | %-8s |\n' n fault outcome
printf '|------|------------------------------------------------------|----------|\n'
for ((numero = 0; numero < ${#righe[@]}; numero++)); do
    esito=$(cat "$esiti/$numero" 2>/dev/null || echo "NOT RUN")
    [ "$esito" = caught ] || sopravvissute=$((sopravvissute + 1))
    printf '| %-4s | %-52s | %-8s |\n' "$((numero + 1))" "${righe[numero]##* ~ }" "$esito"
done
echo
echo "$sopravvissute of ${#righe[@]} planted faults survived or could not be planted"
[ "$sopravvissute" -eq 0 ]
