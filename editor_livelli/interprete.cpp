// The command interpreter and its table of command words.
#include "interprete.h"

#include <cstdlib>

#include "comandi.h"
#include "copia_hup.h"
#include "file_livello.h"
#include "ingresso.h"
#include "testo.h"
#include "uscita.h"

const std::string_view TESTO_AIUTO =
    "Programma di generazione mappa per platform: inserisce una riga per volta, in uno schema "
    "50x37, le triplette che costituiranno lo schema del gioco\n\n"
    "Elenco comandi disponibili: (* = da completare)\n"
    "\thelp:\tQuesto messaggio\n"
    "\tquit:\tEsce dal programma\n"
    "\topen:\tapre un file da cui leggere i dati\n"
    "\tsave:\tsalva su file\n"
    "\tadd:\tinserisce una tripletta:\n"
    "\t\tbisogna specificare la colonna e la tripletta\n"
    "\t*edit:\tedita la riga indicata lasciando i dati presenti\n"
    "\tfill:\triempe una riga con la tripletta\n"
    "\tshow:\tmostra il numero di riga indicato\n"
    "\tblok:\tmostra TUTTI i valori dei blocchi\n"
    "\t*story:\tinserisce lo scopo del livello\n"
    "\t*null:\tgenera uno schema vuoto\n";

namespace {

using Comando = void (*)(Schema&, const Argomenti&);

struct VoceComando {
    std::string_view parola;
    Comando esegui;
    bool sposta_riga;  // the current row becomes N afterwards
};

void comando_quit(Schema& schema, const Argomenti&)
{
    // Nothing is saved: quit means now, once the person has agreed to lose
    // what is unsaved.
    if (conferma_uscita(schema))
        std::exit(255);
}

// "help" is not here: it is recognised on the raw line, before the words.
constexpr VoceComando COMANDI[] = {
    {"quit", comando_quit, false},
    {"add", comando_add, false},  // N is a column: the row stays
    {"show", comando_show, true},
    {"line", comando_line, true},
    {"fill", comando_fill, true},
    {"blok", comando_blok, true},
    {"save", comando_save, true},
    {"load", comando_load, true},
    {"edit", comando_edit, true},
    {"null", comando_null, true},
};

// True for "help" alone or followed by a blank: the test looks at the line's
// first characters, so " help" is not help.
bool chiede_aiuto(std::string_view riga)
{
    return riga.starts_with("help") && (riga.size() == 4 || riga[4] == ' ');
}

}  // namespace

bool conferma_uscita(const Schema& schema)
{
    // A script's end is its own, and a terminal that hung up answers nothing.
    if (!ingresso_da_terminale() || ingresso_perduto() || !schema_modificato(schema))
        return true;
    return chiedi_conferma("modifiche non salvate: uscire lo stesso?") || ingresso_perduto();
}

int esegui_comando(std::string_view riga, Schema& schema, int riga_corrente)
{
    const Parole parole = dividi_parole(riga);
    if (parole.quante == 0)
        return riga_corrente;  // only blanks: nothing to run

    const std::int32_t n = parole.quante >= 2 ? leggi_intero(parole.parola[1]) : riga_corrente;
    // The row test comes first, for every command, help and quit included.
    if (n < 0 || n >= RIGHE) {
        scrivi_errore("riga non consentita!\n");
        return riga_corrente;
    }
    if (chiede_aiuto(riga)) {
        scrivi_errore(TESTO_AIUTO);
        return RIGA_INIZIALE;
    }
    for (const VoceComando& voce : COMANDI) {
        if (voce.parola == parole.parola[0]) {
            const Argomenti argomenti{n, riga_corrente, parole.parola[2],
                                      {parole.parola[3], parole.parola[4], parole.parola[5]}};
            voce.esegui(schema, argomenti);
            return voce.sposta_riga ? n : riga_corrente;
        }
    }
    scrivi_errore("comando non riconosciuto\n");
    return 0;
}
