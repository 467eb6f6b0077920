// The command loop. It owns each line readline returns: the interpreter only
// looks at it, the history keeps its own copy, and the line is freed here.
#include "ciclo.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <readline/history.h>
#include <readline/readline.h>
#include <unistd.h>

#include "interprete.h"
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

void ciclo_comandi(Schema& schema)
{
    scrivi_errore("Programma editing livelli platform; scrivere 'help' per un elenco dei comandi\n\n");
    int riga_corrente = RIGA_INIZIALE;
    for (;;) {
        char* linea = readline(formatta_prompt(riga_corrente).testo);
        if (linea == nullptr) {
            // End of input ends the session as quit does; on a terminal the
            // shell's prompt should then start on a line of its own.
            if (isatty(STDOUT_FILENO))
                (void)scrivi_tutto(STDOUT_FILENO, "\n");
            std::exit(255);
        }
        if (linea[0] != '\0') {
            add_history(linea);
            // Lines that start with a digit are kept for recall but not run.
            if (!std::isdigit(static_cast<unsigned char>(linea[0])))
                riga_corrente = esegui_comando(linea, schema, riga_corrente);
        }
        std::free(linea);
    }
}
