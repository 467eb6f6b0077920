// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's outlines and edge numbers, as filled rectangles.
#include "griglia.h"

#include "livello/cifre.h"
#include "livello/pittura_cifre.h"
#include "livello/tavolozza.h"

namespace {

// Paints the grid over a finished picture, with every line and digit made of solid rectangles from
// one helper. The lines go down first and the edge numbers after them, so that a digit is not cut
// by a line.
void riempi(SDL_Surface* schermo, int x, int y, int w, int h, Colore c)
{
    SDL_Rect dove = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(schermo, &dove, SDL_MapRGB(schermo->format, c.r, c.g, c.b));
}

// Line k sits on the first pixel of cell k; the last one closes the last
// cell on its own last pixel.
void linee(SDL_Surface* schermo)
{
    const int larghezza = COLONNE * LATO, altezza = RIGHE * LATO;
    // The <= gives one line more than there are columns: with 50 columns of 16 pixels the last is
    // drawn at x = 799, as 800 would fall outside.
    for (int k = 0; k <= COLONNE; ++k)
        riempi(schermo, k < COLONNE ? k * LATO : larghezza - 1, 0, 1, altezza,
               k % 5 == 0 ? LINEA_QUINTA : LINEA);
    for (int k = 0; k <= RIGHE; ++k)
        riempi(schermo, 0, k < RIGHE ? k * LATO : altezza - 1, larghezza, 1, k % 5 == 0 ? LINEA_QUINTA : LINEA);
}

void etichetta(SDL_Surface* schermo, const Schema& schema, int riga, int colonna, int numero)
{
    const Colore penna = inchiostro(colore_blocco(intero_in_tripletta(cella(schema, riga, colonna)).a));
    // The + 1 skips the cell's left line and the number is centred in the other 15 pixels: one 6
    // pixels wide starts at 1 + 9 / 2 = 5.
    const int x0 = colonna * LATO + 1 + (LATO - 1 - larghezza_numero(numero, SCALA_CIFRE)) / 2;
    dipingi_numero(numero, x0, riga * LATO + 3, SCALA_CIFRE,
                   [&](int x, int y) { riempi(schermo, x, y, SCALA_CIFRE, SCALA_CIFRE, penna); });
}

}  // namespace

void disegna_griglia(SDL_Surface* schermo, const Schema& schema)
{
    linee(schermo);
    for (int colonna = 0; colonna < COLONNE; colonna += 5) {
        etichetta(schermo, schema, 0, colonna, colonna);
        etichetta(schermo, schema, RIGHE - 1, colonna, colonna);
    }
    // Cell (0, 0) gets the same 0 from both loops.
    for (int riga = 0; riga < RIGHE; riga += 5) {
        etichetta(schermo, schema, riga, 0, riga);
        etichetta(schermo, schema, riga, COLONNE - 1, riga);
    }
}
