// The command interpreter and its table of command words.
#include "interprete.h"

#include <cstdlib>

#include "comandi.h"
#include "file_livello.h"
#include "giornale_editor.h"
#include "ingresso.h"
#include "obiettivo_livello.h"
#include "storia.h"
#include "su_disco.h"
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

// Where the current row goes after a command, in every outcome.
enum class Riga {
    RESTA,    // it stays
    A_N,      // it becomes N
    A_TERZA,  // it becomes the third word when that is a row (copy's M); else it stays
};

struct VoceComando {
    std::string_view parola;
    Comando esegui;
    Riga riga;
    bool cambia;           // may change cells: the history records what it did
    bool numero = true;    // its second word is N, which the row test checks
    bool obiettivo = false;  // may change the objective too: the history records it with the cells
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
    {"quit", comando_quit, Riga::RESTA, false},
    {"add", comando_add, Riga::RESTA, true},  // N is a column: the row stays
    {"show", comando_show, Riga::A_N, false},
    {"line", comando_line, Riga::A_N, false},
    {"fill", comando_fill, Riga::A_N, true},
    {"blok", comando_blok, Riga::A_N, false},
    {"save", comando_save, Riga::A_N, false},
    {"load", comando_load, Riga::A_N, true, true, true},  // the file's objective comes with its grid
    {"edit", comando_edit, Riga::A_N, true},
    {"null", comando_null, Riga::A_N, true},
    {"copy", comando_copy, Riga::A_TERZA, true},
    {"box", comando_box, Riga::A_N, true},  // N is R1, the first corner's row
    // undo and redo keep the history themselves.
    {"undo", comando_undo, Riga::A_N, false},
    {"redo", comando_redo, Riga::A_N, false},
    // The second word is a file name, so no row test: "open 40.map" opens
    // 40.map. A new level forgets the history, so there is nothing to record.
    {"open", comando_open, Riga::RESTA, false, false},
    // story's text is the rest of the line, no row: "story 40 coins" is an
    // objective, and the row stays, as for open.
    {"story", comando_story, Riga::RESTA, true, false, true},
    {"nostory", comando_nostory, Riga::RESTA, true, false, true},
};

const VoceComando* trova_comando(std::string_view parola)
{
    for (const VoceComando& voce : COMANDI)
        if (voce.parola == parola)
            return &voce;
    return nullptr;
}

int riga_dopo(const VoceComando& voce, const Argomenti& argomenti)
{
    switch (voce.riga) {
    case Riga::RESTA:
        return argomenti.riga_corrente;
    case Riga::A_N:
        return argomenti.n;
    case Riga::A_TERZA:
        break;
    }
    const int m = leggi_riga(argomenti.terza);
    return m >= 0 ? m : argomenti.riga_corrente;
}

// Runs the command; for one that may change cells, what it changed goes to
// the history. The grid is compared before and after rather than each
// command telling what it touched, so no command can forget to; the
// objective likewise, only for the few commands that may change it, so a
// fill copies no text.
void esegui_voce(const VoceComando& voce, Schema& schema, const Argomenti& argomenti)
{
    if (!voce.cambia) {
        voce.esegui(schema, argomenti);
        return;
    }
    const Schema prima = schema;
    if (!voce.obiettivo) {
        voce.esegui(schema, argomenti);
        registra_modifica(prima, schema);
        return;
    }
    const std::string obiettivo_prima = obiettivo_corrente();
    voce.esegui(schema, argomenti);
    registra_modifica(prima, schema, obiettivo_prima, obiettivo_corrente());
}

// What follows the command word and the one blank after it, as typed:
// leading blanks of the rest are the text's own.
std::string_view resto_della_riga(std::string_view riga, std::string_view parola)
{
    std::string_view resto = riga.substr(static_cast<std::size_t>(parola.data() + parola.size() - riga.data()));
    if (!resto.empty())
        resto.remove_prefix(1);
    return resto;
}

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
    if (!ingresso_da_terminale() || ingresso_perduto() || !livello_modificato(schema))
        return true;
    return chiedi_conferma("modifiche non salvate: uscire lo stesso?") || ingresso_perduto();
}

int esegui_comando(std::string_view riga, Schema& schema, int riga_corrente)
{
    if (e_commento(riga))
        return riga_corrente;
    const Parole parole = dividi_parole(riga);
    if (parole.quante == 0)
        return riga_corrente;  // only blanks: nothing to run

    const VoceComando* voce = trova_comando(parole.parola[0]);
    const bool con_numero = voce == nullptr || voce->numero;
    const std::int32_t n =
        con_numero && parole.quante >= 2 ? leggi_intero(parole.parola[1]) : riga_corrente;
    // The row test comes first, for every command, help and quit included.
    if (n < 0 || n >= RIGHE) {
        scrivi_errore("riga non consentita!\n");
        return riga_corrente;
    }
    if (chiede_aiuto(riga)) {
        scrivi_errore(TESTO_AIUTO);
        return RIGA_INIZIALE;
    }
    if (voce == nullptr) {
        scrivi_errore("comando non riconosciuto\n");
        return 0;
    }
    const Argomenti argomenti{n, riga_corrente, parole.parola[1], parole.parola[2],
                              {parole.parola[3], parole.parola[4], parole.parola[5]},
                              resto_della_riga(riga, parole.parola[0])};
    esegui_voce(*voce, schema, argomenti);
    // Only what may change the grid, or what the disk holds, concerns the
    // journal: a line that shows costs it nothing.
    if (voce->cambia || voce->esegui == comando_undo || voce->esegui == comando_redo ||
        voce->esegui == comando_save || voce->esegui == comando_open)
        annota_comando(voce->parola, schema);
    return riga_dopo(*voce, argomenti);
}
