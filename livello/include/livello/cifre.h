// SPDX-License-Identifier: GPL-3.0-or-later
// The digits every program writes into its pictures (tile labels, the
// preview's row and column numbers): a 3 x 5 pixel font, and an ink that
// reads on any colour of the palette. Plain bytes: no SDL, no libpng.
#pragma once

#include "livello/tavolozza.h"

// Digits 0-9, five rows of three pixels each, most significant bit left.
inline constexpr unsigned char CIFRE[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
inline constexpr int LARGHEZZA_CIFRA = 3;
inline constexpr int ALTEZZA_CIFRA = 5;

// Dark on light colours, light on dark ones.
inline constexpr Colore inchiostro(Colore fondo)
{
    const int luce = fondo.r * 3 + fondo.g * 6 + fondo.b;
    return luce > 1400 ? Colore{0, 0, 0} : Colore{255, 255, 255};
}
