// SPDX-License-Identifier: GPL-3.0-or-later
// The picture as a BMP file, without any display. Only a BMP picture (or
// an empty file, or none) is ever replaced, so a level file named there by
// mistake survives.
#pragma once

#include <SDL.h>

#include "confronto.h"
#include "opzioni.h"
#include "livello/schema.h"

// True when OUT does not exist, is an empty regular file or a regular file
// that starts as a BMP picture does. Otherwise says why on standard error
// and returns false. Never blocks: a FIFO or a device is refused unread.
bool uscita_sovrascrivibile(const char* bmp);

// The surface as BMP, replacing OUT whole; false once said why.
bool salva_bmp(SDL_Surface* schermo, const char* bmp);

// The --bmp run: the level's picture (with the grid, if asked) into
// `opzioni.bmp`, off-screen. With `confronto`, its differing cells framed,
// and the window's title, which no file shows, on standard output. The
// exit status.
int immagine_bmp(const Opzioni& opzioni, const Schema& livello, const Confronto* confronto = nullptr);
