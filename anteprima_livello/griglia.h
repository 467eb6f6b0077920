// SPDX-License-Identifier: GPL-3.0-or-later
// The grid a designer counts tiles by, drawn over the level's picture: every
// cell outlined, every fifth line brighter, and the number of every fifth
// row and column written in the cells along the four edges.
#pragma once

#include <SDL.h>

#include "livello/schema.h"
#include "livello/tavolozza.h"

inline constexpr int LATO = 16;  // pixels per tile, the side of each cell

// Digits are the shared font at twice its size, centred across the cell
// and from pixel 3 down, in the ink that reads on the cell's colour.
inline constexpr int SCALA_CIFRE = 2;
inline constexpr Colore LINEA = {64, 64, 80};
inline constexpr Colore LINEA_QUINTA = {150, 150, 170};

// Over a picture already drawn by disegna; `schema` chooses each label's ink.
void disegna_griglia(SDL_Surface* schermo, const Schema& schema);
