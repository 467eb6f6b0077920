// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreter and its table of command words.
#include "interprete.h"

#include <cstdlib>

#include "comandi.h"
#include "file_livello.h"
#include "obiettivo_livello.h"
#include "testo.h"
#include "uscita.h"

namespace {

constexpr std::string_view TESTO_AIUTO =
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

using Comando = void (*)(Editor&, const Argomenti&);

// Where the current row goes after a command, in every outcome.
enum class Riga {
    RESTA,    // it stays
    A_N,      // it becomes N
    A_TERZA,  // it becomes the third word when that is a row (copy's M); else it stays
};

// What the history keeps of a command's run.
enum class Storico {
    NIENTE,     // nothing: the command changes nothing, or moves through the history itself
    REGISTRA,   // what it changed of the cells and the objective it may touch, as one step
    DIMENTICA,  // nothing at all once it has taken up another level file: undo cannot reach across
};

// A command word and every effect of running it: what it may touch, what
// the history and the journal then keep, and where the row goes.
struct VoceComando {
    std::string_view parola;
    Comando esegui;
    Riga riga = Riga::A_N;
    bool numero = true;        // its second word is N, which the row test checks
    bool celle = false;        // it may change cells
    bool obiettivo = false;    // it may change the objective
    bool file = false;         // it reads or writes the level file: what the disk holds may change
    Storico storia = Storico::NIENTE;
    // The journal's record of a change of its cells (one of the objective
    // alone is an objective record, of both together one level record); a
    // command that touches nothing of the above costs the journal nothing.
    TipoVoce giornale = TipoVoce::MODIFICA;
};

void comando_quit(Editor& editor, const Argomenti&)
{
    // Nothing is saved: quit means now, once the person has agreed to lose
    // what is unsaved.
    if (conferma_uscita(editor))
        std::exit(255);
}

// "help" is not here: it is recognised on the raw line, before the words.
constexpr VoceComando COMANDI[] = {
    {.parola = "quit", .esegui = comando_quit, .riga = Riga::RESTA},
    // N is a column: the row stays.
    {.parola = "add", .esegui = comando_add, .riga = Riga::RESTA, .celle = true, .storia = Storico::REGISTRA},
    {.parola = "show", .esegui = comando_show},
    {.parola = "line", .esegui = comando_line},
    {.parola = "fill", .esegui = comando_fill, .celle = true, .storia = Storico::REGISTRA},
    {.parola = "blok", .esegui = comando_blok},
    {.parola = "save", .esegui = comando_save, .file = true},
    // The file's objective comes with its grid.
    {.parola = "load", .esegui = comando_load, .celle = true, .obiettivo = true, .file = true,
     .storia = Storico::REGISTRA},
    {.parola = "edit", .esegui = comando_edit, .celle = true, .storia = Storico::REGISTRA},
    {.parola = "null", .esegui = comando_null, .celle = true, .storia = Storico::REGISTRA},
    {.parola = "copy", .esegui = comando_copy, .riga = Riga::A_TERZA, .celle = true, .storia = Storico::REGISTRA},
    // N is R1, the first corner's row.
    {.parola = "box", .esegui = comando_box, .celle = true, .storia = Storico::REGISTRA},
    // undo and redo move through the history themselves.
    {.parola = "undo", .esegui = comando_undo, .celle = true, .obiettivo = true, .giornale = TipoVoce::ANNULLA},
    {.parola = "redo", .esegui = comando_redo, .celle = true, .obiettivo = true, .giornale = TipoVoce::RIPRISTINA},
    // The second word is a file name, so no row test: "open 40.map" opens
    // 40.map. Another level forgets the history; a refused one keeps it.
    {.parola = "open", .esegui = comando_open, .riga = Riga::RESTA, .numero = false, .celle = true,
     .obiettivo = true, .file = true, .storia = Storico::DIMENTICA},
    // story's text is the rest of the line, no row: "story 40 coins" is an
    // objective, and the row stays, as for open.
    {.parola = "story", .esegui = comando_story, .riga = Riga::RESTA, .numero = false, .obiettivo = true,
     .storia = Storico::REGISTRA},
    {.parola = "nostory", .esegui = comando_nostory, .riga = Riga::RESTA, .numero = false, .obiettivo = true,
     .storia = Storico::REGISTRA},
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

// Runs the command and keeps what it changed as one step of the history.
// The level is compared before and after rather than each command telling
// what it touched, so no command can forget to; only what the entry says it
// may touch is looked at, so a fill copies no text and a story no grid.
void esegui_registrando(Editor& editor, const VoceComando& voce, const Argomenti& argomenti)
{
    Mappa& mappa = editor.mappa;
    if (!voce.celle) {
        const std::string obiettivo_prima = mappa.obiettivo;
        voce.esegui(editor, argomenti);
        registra_obiettivo(editor.storia, obiettivo_prima, mappa.obiettivo);
        return;
    }
    const Schema prima = mappa.schema;
    if (!voce.obiettivo) {
        voce.esegui(editor, argomenti);
        registra_modifica(editor.storia, prima, mappa.schema);
        return;
    }
    const std::string obiettivo_prima = mappa.obiettivo;
    voce.esegui(editor, argomenti);
    registra_modifica(editor.storia, prima, mappa.schema, obiettivo_prima, mappa.obiettivo);
}

// Every command runs here: the snapshot and the run, the history's step,
// then the journal's record, as its entry says.
void esegui_voce(Editor& editor, const VoceComando& voce, const Argomenti& argomenti)
{
    const unsigned aperture = editor.file.aperture;
    if (voce.storia == Storico::REGISTRA)
        esegui_registrando(editor, voce, argomenti);
    else
        voce.esegui(editor, argomenti);
    if (voce.storia == Storico::DIMENTICA && editor.file.aperture != aperture)
        dimentica_storia(editor.storia);
    if (voce.celle || voce.obiettivo || voce.file)
        annota_comando(editor.giornale, editor.file.nome, voce.giornale, editor.mappa,
                       livello_modificato(editor.file, editor.mappa));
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

bool conferma_uscita(Editor& editor)
{
    // A script's end is its own, and a terminal that hung up answers nothing.
    Ingresso& ingresso = editor.ingresso;
    if (!ingresso.terminale || ingresso.perduto || !livello_modificato(editor.file, editor.mappa))
        return true;
    return chiedi_conferma(ingresso, "modifiche non salvate: uscire lo stesso?") || ingresso.perduto;
}

void ricarica(Editor& editor, const std::string& letti, const struct stat& letti_da)
{
    Argomenti argomenti{};
    argomenti.letti = &letti;
    argomenti.letti_da = &letti_da;
    esegui_voce(editor, *trova_comando("load"), argomenti);
}

int esegui_comando(Editor& editor, std::string_view riga, int riga_corrente)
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
    esegui_voce(editor, *voce, argomenti);
    return riga_dopo(*voce, argomenti);
}
