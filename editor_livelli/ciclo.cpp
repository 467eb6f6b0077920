// SPDX-License-Identifier: GPL-3.0-or-later
// The command loop. It owns each line it reads: the interpreter only looks at
// it, and the history keeps its own copy.
#include "ciclo.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <readline/history.h>
#include <string>

#include "chiusura.h"
#include "file_livello.h"
#include "interprete.h"
#include "livello/obiettivo.h"
#include "testo.h"
#include "uscita.h"

namespace {

// "input@%d> " without printf's machinery, which would cost the loop more
// than everything else it does for a short line.
struct Prompt {
    char testo[sizeof "input@-2147483648> "];
};

Prompt formatta_prompt(int riga)
{
    Prompt prompt{"input@"};
    char* fine = std::to_chars(prompt.testo + 6, prompt.testo + sizeof prompt.testo, riga).ptr;
    std::memcpy(fine, "> ", 3);
    return prompt;
}

// The command prompt's guardian at a terminal: a level file another
// program changed is acted on once it has stayed as it is from one look to
// the next. With nothing unsaved, a whole level is read again, as one step
// that undo takes back: every cell and the objective come from the file,
// so nothing is unsaved after it. Otherwise the change is only said, once
// for each new content, except a file shorter than a grid with nothing at
// stake, most likely a writer not done yet (a save over it still says it).
// What it says, or empty.
std::string guarda_il_file(void* dati)
{
    Editor& editor = *static_cast<Editor*>(dati);
    FileLivello& file = editor.file;
    if (sguardo_al_file(file) != Sguardo::FERMO)
        return {};
    const bool libero = !livello_modificato(file, editor.mappa);
    const bool da_ricaricare = libero && dividi_livello(file.ora).intero;
    if (!da_ricaricare && (file.ora == file.avvisato || (libero && file.ora.size() < DIMENSIONE_IMMAGINE)))
        return {};
    if (!ancora_uguale(file))
        return {};
    const std::string nome = file.nome;
    if (da_ricaricare) {
        // The reload records what it took there, and from which file.
        const std::string letti = file.ora;
        const struct stat letti_da = file.occhiata;
        ricarica(editor, letti, letti_da);
        return nome + " cambiato sul disco: ricaricato\n";
    }
    file.avvisato = file.ora;
    return "attenzione: " + nome + " cambiato sul disco\n";
}

}  // namespace

void ciclo_comandi(Editor& editor, const char* file)
{
    prepara_ingresso(editor.ingresso);
    imposta_file_livello(editor, NOME_LIVELLO);
    proteggi_da_chiusura(editor);
    scrivi_errore("Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n");
    if (file != nullptr)
        apri_livello(editor, file);
    esamina_giornale_del_livello(editor);
    const Guardiano guardiano{guarda_il_file, &editor};
    int riga_corrente = RIGA_INIZIALE;
    std::string linea;
    for (;;) {
        // Typed changes are on the disk before the next is asked for; a
        // script's went to the system as each was made.
        if (editor.ingresso.terminale)
            giornale_su_disco(editor.giornale);
        // A comment says what a script does; it is not a line to recall.
        // Only the command prompt looks at the level file meanwhile.
        const bool letta = leggi_riga(editor.ingresso, formatta_prompt(riga_corrente).testo, linea, {}, guardiano);
        if (letta && !linea.empty() && !e_commento(linea)) {
            add_history(linea.c_str());
            // Lines that start with a digit are kept for recall but not run.
            if (!std::isdigit(static_cast<unsigned char>(linea[0])))
                riga_corrente = esegui_comando(editor, linea, riga_corrente);
        }
        // The end of the input, at the prompt or at an edit, ends the session
        // as quit does, question included.
        if (editor.ingresso.finita) {
            a_capo_al_terminale();
            if (conferma_uscita(editor))
                std::exit(255);
        }
    }
}
