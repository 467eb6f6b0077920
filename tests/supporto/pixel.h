// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels read back from an SDL surface, for the tests that check a picture.
#pragma once

#include <SDL.h>

// The colour of pixel (x, y), read through the surface's own format; the
// surface is locked for the read. No bounds check: (x, y) must lie on it.
SDL_Color pixel(SDL_Surface* superficie, int x, int y);
