// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of a level: background, then each tile's colour, then the
// frames of a comparison, then the grid.
#include "disegno.h"

#include "confronto.h"
#include "griglia.h"
#include "livello/tavolozza.h"
#include "vidaux.h"

bool disegna(SDL_Surface* schermo, const Schema& schema, Tessere& tessere)
{
    SDL_FillRect(schermo, nullptr, SDL_MapRGB(schermo->format, SFONDO.r, SFONDO.g, SFONDO.b));
    for (int riga = 0; riga < RIGHE; ++riga) {
        for (int colonna = 0; colonna < COLONNE; ++colonna) {
            const int valore = intero_in_tripletta(cella(schema, riga, colonna)).a;
            if (valore == 0)
                continue;
            SDL_Surface*& tessera = tessere.colore[(valore - 1) % 16];
            if (tessera == nullptr) {
                const Colore c = colore_blocco(valore);
                tessera = crea_superficie(LATO, LATO, 32, SDL_Color{c.r, c.g, c.b, 0});
                if (tessera == nullptr)
                    return false;
                // The tile comes from a surface with an alpha mask and keeps
                // its alpha flag: blended, a blit costs ten times a copy.
                SDL_SetAlpha(tessera, 0, SDL_ALPHA_OPAQUE);
            }
            SDL_Rect dove = {static_cast<Sint16>(colonna * LATO), static_cast<Sint16>(riga * LATO),
                             LATO, LATO};
            SDL_BlitSurface(tessera, nullptr, schermo, &dove);
        }
    }
    return true;
}

void libera(Tessere& tessere)
{
    for (SDL_Surface*& tessera : tessere.colore) {
        SDL_FreeSurface(tessera);
        tessera = nullptr;
    }
}

bool ridisegna(SDL_Surface* schermo, const Schema& schema, Tessere& tessere, bool griglia, const Schema* vecchio)
{
    if (!disegna(schermo, schema, tessere))
        return false;
    if (vecchio != nullptr)
        disegna_cornici(schermo, *vecchio, schema);
    if (griglia)
        disegna_griglia(schermo, schema);
    SDL_Flip(schermo);
    return true;
}
