// SPDX-License-Identifier: GPL-3.0-or-later
// Level file to text and back, and the text on standard output for git.
#include <cstring>
#include <string>

#include <unistd.h>

#include "direzioni.h"
#include "livello/lettura.h"
#include "livello/obiettivo.h"
#include "livello/testo_livello.h"
#include "livello/trasferimento.h"
#include "messaggi.h"
#include "scrittura.h"

// Converts between a level file and its text form, reading and checking the input completely
// before any output starts. The two conversions to a file finish in scrivi_al_posto, while the one
// for git writes straight to standard output.
void da_livello_a_testo(const char* dentro, const char* fuori, bool rigoroso)
{
    const LivelloLetto livello = leggi_il_livello(dentro, rigoroso);
    scrivi_al_posto(fuori, testo_del_livello(livello.schema, livello.obiettivo));
}

void da_testo_a_livello(const char* dentro, const char* fuori)
{
    const FileLetto letto = leggi_file(dentro, {TESTO_MASSIMO, true, nullptr});
    if (letto.errore != 0)
        esci(std::string("impossibile leggere ") + dentro + ": " + std::strerror(letto.errore));
    // Truncation is flagged apart from errore, so it needs its own test before parsing, or the
    // parser would judge only the first part of the file.
    if (letto.troncato)
        esci(std::string(dentro) + ": più di " + std::to_string(TESTO_MASSIMO) + " byte: non è un livello in testo");
    const LetturaTesto lettura = leggi_testo_livello(letto.byte);
    if (!lettura.riuscita)
        esci(std::string(dentro) + ":" + std::to_string(lettura.riga) + ": " + lettura.errore);
    scrivi_al_posto(fuori, byte_del_livello(lettura.schema, lettura.obiettivo));
}

void testo_su_uscita(const char* livello)
{
    const LivelloLetto letto = leggi_il_livello(livello, true);
    // The whole text is built before the first write, so a refused level prints nothing here.
    if (!scrivi_tutto(STDOUT_FILENO, testo_del_livello(letto.schema, letto.obiettivo)))
        esci(std::string("impossibile scrivere lo standard output: ") + std::strerror(errno));
}
