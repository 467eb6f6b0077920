// The command loop. It owns each line it reads: the interpreter only looks at
// it, and the history keeps its own copy.
#include "ciclo.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <readline/history.h>
#include <string>

#include "copia_hup.h"
#include "file_esterno.h"
#include "file_livello.h"
#include "giornale_editor.h"
#include "ingresso.h"
#include "interprete.h"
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

}  // namespace

void ciclo_comandi(Schema& schema, const char* file)
{
    prepara_ingresso();
    imposta_file_livello(NOME_LIVELLO);
    proteggi_da_chiusura(schema);
    scrivi_errore("Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n");
    if (file != nullptr)
        apri_livello(schema, file);
    esamina_giornale(schema, file != nullptr ? file : NOME_LIVELLO);
    segui_il_file(schema);
    int riga_corrente = RIGA_INIZIALE;
    std::string linea;
    for (;;) {
        // Typed changes are on the disk before the next is asked for; a
        // script's went to the system as each was made.
        if (ingresso_da_terminale())
            giornale_su_disco();
        // A comment says what a script does; it is not a line to recall.
        // Only the command prompt looks at the level file meanwhile.
        imposta_guardiano(guarda_il_file);
        const bool letta = leggi_riga(formatta_prompt(riga_corrente).testo, linea);
        imposta_guardiano(nullptr);
        if (letta && !linea.empty() && !e_commento(linea)) {
            add_history(linea.c_str());
            // Lines that start with a digit are kept for recall but not run.
            if (!std::isdigit(static_cast<unsigned char>(linea[0])))
                riga_corrente = esegui_comando(linea, schema, riga_corrente);
        }
        // The end of the input, at the prompt or at an edit, ends the session
        // as quit does, question included.
        if (fine_raggiunta()) {
            a_capo_al_terminale();
            if (conferma_uscita(schema))
                std::exit(255);
        }
    }
}
