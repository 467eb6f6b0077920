// SPDX-License-Identifier: GPL-3.0-or-later
// Two levels read for --confronta, their differing cells counted and framed.
#include "confronto.h"

#include <cstring>
#include <sys/stat.h>

#include "griglia.h"
#include "livello/livello_intero.h"
#include "messaggi.h"

namespace {

// Turns two level files into a count of differing cells, a piece of title text and frames on the
// picture. prepara_confronto reads both levels and fills the Confronto, so it has to return true
// before testo_confronto has anything meaningful to word. disegna_cornici does not use that count:
// it compares the two grids again, cell by cell, and paints over tiles that are already drawn.
bool e_dev_null(const char* nome)
{
    struct stat file {}, nulla {};
    // Matched by device number, not by path, so a link or another node for the same device counts
    // too; st_rdev means something only for device files, hence the S_ISCHR test first.
    return ::stat(nome, &file) == 0 && S_ISCHR(file.st_mode) && ::stat("/dev/null", &nulla) == 0 &&
           file.st_rdev == nulla.st_rdev;
}

void riempi(SDL_Surface* schermo, int x, int y, int lato, Colore c)
{
    SDL_Rect dove = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(lato),
                     static_cast<Uint16>(lato)};
    SDL_FillRect(schermo, &dove, SDL_MapRGB(schermo->format, c.r, c.g, c.b));
}

}  // namespace

int leggi_da_confrontare(const char* nome, Schema& schema, std::string& obiettivo)
{
    if (e_dev_null(nome)) {
        schema = Schema{};
        obiettivo.clear();
        return 0;
    }
    const LivelloLetto letto = leggi_livello_intero(nome);
    // Returning before the assignments leaves schema and obiettivo as the caller had them.
    if (letto.errore != 0)
        return letto.errore;
    schema = letto.schema;
    obiettivo = letto.obiettivo;
    return 0;
}

bool prepara_confronto(const char* vecchio, const char* nuovo, Confronto& confronto, Schema& livello)
{
    std::string obiettivo_vecchio, obiettivo_nuovo;
    const auto leggi = [](const char* nome, Schema& schema, std::string& obiettivo) {
        const int errore = leggi_da_confrontare(nome, schema, obiettivo);
        if (errore != 0)
            impossibile("leggere", nome, std::strerror(errore));
        return errore == 0;
    };
    // The || stops at the first failure, so when the old level cannot be read the new one is not
    // tried and only one message appears.
    if (!leggi(vecchio, confronto.vecchio, obiettivo_vecchio) || !leggi(nuovo, livello, obiettivo_nuovo))
        return false;
    // Only the pointer is kept: the caller's string must outlive confronto.
    confronto.nome_vecchio = vecchio;
    confronto.diverse = 0;
    for (std::size_t i = 0; i < CELLE; ++i)
        confronto.diverse += confronto.vecchio.celle[i] != livello.celle[i];
    confronto.obiettivo_diverso = obiettivo_vecchio != obiettivo_nuovo;
    return true;
}

std::string testo_confronto(const Confronto& confronto)
{
    std::string testo = " - ";
    if (confronto.diverse == 0)
        testo += "nessuna cella diversa";
    else if (confronto.diverse == 1)
        testo += "1 cella diversa";
    else
        testo += std::to_string(confronto.diverse) + " celle diverse";
    testo += std::string(" da ") + confronto.nome_vecchio;
    if (confronto.obiettivo_diverso)
        testo += " - obiettivo diverso";
    return testo;
}

void disegna_cornici(SDL_Surface* schermo, const Schema& vecchio, const Schema& nuovo)
{
    for (int riga = 0; riga < RIGHE; ++riga) {
        for (int colonna = 0; colonna < COLONNE; ++colonna) {
            // Whole cell values are compared, so a change in b or c alone is framed even though
            // the tile's colour stays the same.
            if (cella(vecchio, riga, colonna) == cella(nuovo, riga, colonna))
                continue;
            // Frame, dark line and the tile's own colour inside, each over
            // the last.
            const int x = colonna * LATO, y = riga * LATO, s = SPESSORE_CORNICE;
            riempi(schermo, x, y, LATO, CORNICE);
            riempi(schermo, x + s, y + s, LATO - 2 * s, CORNICE_SCURA);
            // With LATO 16 and s 2 the squares are 16, 12 and 10 pixels wide, which leaves 2
            // bright pixels and 1 dark one on each side.
            riempi(schermo, x + s + 1, y + s + 1, LATO - 2 * s - 2,
                   colore_blocco(intero_in_tripletta(cella(nuovo, riga, colonna)).a));
        }
    }
}
