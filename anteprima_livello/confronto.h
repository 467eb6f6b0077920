// SPDX-License-Identifier: GPL-3.0-or-later
// What --confronta shows: a level beside an older one, each cell that
// differs from it framed in a colour no block has, and how many differ.
#pragma once

#include <SDL.h>
#include <string>

#include "livello/schema.h"
#include "livello/tavolozza.h"

// A frame along the tile's edge: SPESSORE_CORNICE pixels of a bright colour,
// then one of a dark one, so that it shows on dark tiles and on light ones.
// Neither is the colour of a block, of the background or of the grid.
inline constexpr Colore CORNICE = {255, 0, 96};
inline constexpr Colore CORNICE_SCURA = {64, 0, 24};
inline constexpr int SPESSORE_CORNICE = 2;

struct Confronto {
    const char* nome_vecchio = nullptr;  // OLD as the user named it
    Schema vecchio{};                    // OLD's grid
    int diverse = 0;                     // cells whose value differs, any of a, b, c
    bool obiettivo_diverso = false;
};

// A level to compare, as the preview reads any level, and its objective
// (empty when it has none or does not look like a level). /dev/null, by
// whatever name, is the empty level: git passes it for the side of an
// added or a removed file. 0, or the errno of the failure.
int leggi_da_confrontare(const char* nome, Schema& schema, std::string& obiettivo);

// OLD and NEW read, then counted; false once said why on standard error.
bool prepara_confronto(const char* vecchio, const char* nuovo, Confronto& confronto, Schema& livello);

// " - 3 celle diverse da OLD" (" - 1 cella diversa", " - nessuna cella
// diversa"), then " - obiettivo diverso" when the objectives differ.
std::string testo_confronto(const Confronto& confronto);

// Over a picture already drawn by disegna, before the grid: the grid's
// lines and numbers stay on top.
void disegna_cornici(SDL_Surface* schermo, const Schema& vecchio, const Schema& nuovo);
