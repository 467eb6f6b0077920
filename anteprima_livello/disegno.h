// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a level with vidaux: one solid-colour surface per colour in use,
// blitted once per tile.
#pragma once

#include <SDL.h>

#include "griglia.h"
#include "livello/schema.h"

struct Tessere {
    SDL_Surface* colore[16] = {};  // made on first need, kept across redraws
};

// False, with SDL_GetError saying why, when a tile could not be made.
bool disegna(SDL_Surface* schermo, const Schema& schema, Tessere& tessere);
void libera(Tessere& tessere);

// The whole picture, with the grid over it when asked, put on screen; false
// as disegna. With `vecchio`, each cell that differs from it is framed
// (--confronta).
bool ridisegna(SDL_Surface* schermo, const Schema& schema, Tessere& tessere, bool griglia,
               const Schema* vecchio = nullptr);
