// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary lines through the command interpreter, each input on a fresh
// grid and history and no files, so that a finding replays alone, checking
// that the current row stays in range, that "show" prints exactly what
// printf would, that every command closes the files it opened, that the
// objective is always one a level file can keep and every level file a save
// leaves looks like a level, and that as many undos as the session made
// changes (up to the history's length) give back the grid and the objective
// it started with, or had when the history was last empty, as after an
// open. The input waits in front of standard input as a paste
// would, so edit takes its row text and the questions their answers from
// the next lines. Lines whose command word is "quit" are passed over: quit
// ends the process by design. The files live in memory, behind the level
// library's file operations: save, load and open run without a disk to
// slow them, and no name an input makes up can reach a real file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unordered_set>
#include <unistd.h>

#include "comandi.h"
#include "editor.h"
#include "file_in_memoria.h"
#include "interprete.h"
#include "livello/lettura.h"
#include "livello/obiettivo.h"
#include "livello/schema.h"
#include "testo.h"

namespace {

std::string riga_con_printf(const Schema& schema, int riga)
{
    std::string testo;
    char gruppo[64];
    for (int k = 0; k < COLONNE; ++k) {
        const Tripletta t = intero_in_tripletta(cella(schema, riga, k));
        std::snprintf(gruppo, sizeof gruppo, "%d,%d,%d|", t.a, t.b, t.c);
        testo += gruppo;
    }
    return testo + "\n";
}

// Whether the row's cells are new to this run: the same cells print the
// same text, so printf's view of them is asked once. Bounded, so a long run
// keeps its memory.
bool riga_nuova(const Schema& schema, int riga)
{
    static std::unordered_set<std::string> viste;
    if (viste.size() >= 100000)
        viste.clear();
    const auto* inizio = reinterpret_cast<const char*>(schema.celle.data() + riga * COLONNE);
    return viste.emplace(inizio, COLONNE * sizeof(std::int32_t)).second;
}

// Whether the level file, if there is one, is a level: its grid whole and,
// after it, an objective or nothing.
bool file_da_livello(const Editor& e)
{
    const FileLetto letto = leggi_file(e.file.nome.c_str(), {DIMENSIONE_FILE_MASSIMA, false, nullptr});
    if (letto.errore != 0)
        return true;
    return !letto.troncato && letto.byte.size() >= DIMENSIONE_IMMAGINE && dividi_livello(letto.byte).sembra_livello;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // save, load and open work on memory; the overwrite question reads end
    // of input, that is no; the messages go nowhere.
    usa_file_in_memoria();
    const int nulla = open("/dev/null", O_RDWR);
    dup2(nulla, STDIN_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    Editor e{};
    const Schema& schema = e.mappa.schema;
    const std::string& obiettivo = e.mappa.obiettivo;
    int riga_corrente = RIGA_INIZIALE;
    Schema partenza{};      // the grid the changes since then started from
    std::string partenza_obiettivo;  // and the objective
    std::size_t cambi = 0;  // commands since then that changed a cell or the objective, undo aside
    accoda_ingresso(e.ingresso, std::string_view(reinterpret_cast<const char*>(dati), quanti));
    std::string linea;
    while (ingresso_in_attesa(e.ingresso) && leggi_riga(e.ingresso, "", linea)) {
        // readline never hands over a NUL: the C string ends there.
        linea.resize(std::min(linea.size(), linea.find('\0')));
        if (linea.empty() || (linea[0] >= '0' && linea[0] <= '9'))
            continue;
        const Parole parole = dividi_parole(linea);
        const std::string_view comando = parole.parola[0];
        if (comando == "quit")
            continue;
        const Schema prima = schema;
        const std::string obiettivo_prima = obiettivo;
        riga_corrente = esegui_comando(e, linea, riga_corrente);
        // Every file a command opened is closed again, but the journal,
        // which stays open while the grid differs from the file.
        const std::size_t giornale = e.giornale.giornale.fd >= 0 ? 1 : 0;
        if (riga_corrente < 0 || riga_corrente >= RIGHE || file_in_memoria_aperti() != giornale)
            __builtin_trap();
        if (verifica_obiettivo(obiettivo).difetto != DifettoObiettivo::nessuno)
            __builtin_trap();
        if (comando == "save" && !file_da_livello(e))
            __builtin_trap();
        if (riga_nuova(schema, riga_corrente) &&
            testo_riga(schema, riga_corrente) != riga_con_printf(schema, riga_corrente))
            __builtin_trap();
        if (comando != "undo" && (schema.celle != prima.celle || obiettivo != obiettivo_prima))
            ++cambi;
        // With nothing to take back (an open forgot it all), no undo can
        // reach further back than here.
        if (quanti_annullabili(e.storia) == 0) {
            partenza = schema;
            partenza_obiettivo = obiettivo;
            cambi = 0;
        }
    }
    if (cambi <= PASSI_MASSIMI) {
        for (std::size_t i = 0; i < cambi; ++i)
            riga_corrente = esegui_comando(e, "undo", riga_corrente);
        if (schema.celle != partenza.celle || obiettivo != partenza_obiettivo)
            __builtin_trap();
    }
    // Nothing of this input outlives it, its journal included: the files go
    // with the record.
    svuota_file_in_memoria();
    return 0;
}
