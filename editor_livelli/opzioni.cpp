// SPDX-License-Identifier: GPL-3.0-or-later
// Option reading with getopt_long_only, so abbreviations, one or two dashes
// and the diagnostics behave as in every GNU tool.
#include "opzioni.h"

#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <string>
#include <string_view>

#include "livello/schema.h"
#include "testo.h"
#include "uscita.h"

namespace {

enum Opzione { T2I = 0, I2T = 1, TODO = 2, AIUTO = 3, SOVRASCRIVI = 4, RECUPERA = 5, VERSIONE = 6 };

// Order matters to the abbreviation rules: "t" fits both t2i and todo.
const option OPZIONI_LUNGHE[] = {
    {"t2i", required_argument, nullptr, T2I},
    {"i2t", required_argument, nullptr, I2T},
    {"todo", no_argument, nullptr, TODO},
    {"help", no_argument, nullptr, AIUTO},
    {"sovrascrivi", no_argument, nullptr, SOVRASCRIVI},
    {"recupera", no_argument, nullptr, RECUPERA},
    {"version", no_argument, nullptr, VERSIONE},
    {nullptr, 0, nullptr, 0},
};

constexpr std::string_view LISTA_TODO =
    "TODO:\n"
    "\tAggiungere nelle opzioni di salvataggio e caricamento la possibilit\xC3\xA0 di inserire un "
    "altro nome di file\n"
    "\tediting di linea\n"
    "\tinserimento a fine file dell'obiettivo del quadro\n";

[[noreturn]] void termina()
{
    std::exit(255);
}

void da_tripletta_a_intero(const char* argomento)
{
    const Valori v = leggi_valori(argomento);
    if (v.quanti < 3) {
        scrivi_errore("inserisci tre valori separati da virgole!\n");
        return;
    }
    const Tripletta t{v.valore[0], v.valore[1], v.valore[2]};
    scrivi_errore(std::to_string(tripletta_in_intero(t)) + '\n');
}

void da_intero_a_tripletta(const char* argomento)
{
    const Tripletta t = intero_in_tripletta(leggi_intero(argomento));
    // Appended piece by piece: gcc 12 sees a false overlap (-Wrestrict) in
    // a chain of operator+ on a literal.
    std::string testo = "(";
    testo += std::to_string(t.a);
    testo += ',';
    testo += std::to_string(t.b);
    testo += ',';
    testo += std::to_string(t.c);
    testo += ")\n";
    scrivi_errore(testo);
}

// As every GNU program: the version on standard output, and success.
[[noreturn]] void versione()
{
    std::fputs("editor_livelli " LIVELLI_VERSIONE "\n", stdout);
    std::exit(std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1);
}

// The editor holds one level file: a second name would be passed over
// without a word, and its changes saved into the first.
[[noreturn]] void troppi_file(const char* secondo)
{
    scrivi_errore(std::string("editor_livelli: un solo file di livello alla volta: ") + secondo +
                  " in pi\xC3\xB9\n");
    termina();
}

void uso(const char* programma)
{
    std::string testo = "usage: ";
    testo += programma ? programma : "editor_livelli";
    testo += " [-t2i a,b,c | -i2t n] [-h | --help] [-todo]\n\n"
             "\t-h:\t\tquesto messaggio\n"
             "\t-t2i a,b,c:\tconverte la tripletta in un intero\n"
             "\t-i2t n:\t\tconverte l'intero in tripletta\n"
             "\t-todo:\t\tmiglioramenti del programma\n";
    scrivi_errore(testo);
}

}  // namespace

Opzioni leggi_opzioni(int argc, char** argv)
{
    Opzioni opzioni{nullptr, false, false};
    for (;;) {
        switch (getopt_long_only(argc, argv, "t:i:h", OPZIONI_LUNGHE, nullptr)) {
        case -1:
            // getopt has moved the words that are not options to the end.
            opzioni.file = optind < argc ? argv[optind] : nullptr;
            if (optind + 1 < argc)
                troppi_file(argv[optind + 1]);
            return opzioni;
        case T2I:
            da_tripletta_a_intero(optarg);
            termina();
        case I2T:
            da_intero_a_tripletta(optarg);
            termina();
        case TODO:
            scrivi_errore(LISTA_TODO);
            termina();
        case AIUTO:
        case 'h':
            uso(argv[0]);
            termina();
        case VERSIONE:
            versione();
        case SOVRASCRIVI:  // these two let the session start
            opzioni.sovrascrivi = true;
            break;
        case RECUPERA:
            opzioni.recupera = true;
            break;
        case '?':  // getopt has already said what was wrong
            termina();
        default:  // -t and -i are accepted and do nothing
            break;
        }
    }
}
