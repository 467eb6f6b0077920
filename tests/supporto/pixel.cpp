// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels read back from an SDL surface.
#include "pixel.h"

// Builds the pixel's value from its bytes, the first one lowest, while the surface is locked; SDL
// then splits it into red, green and blue by the surface's format.
SDL_Color pixel(SDL_Surface* superficie, int x, int y)
{
    SDL_LockSurface(superficie);
    const auto* riga = static_cast<const Uint8*>(superficie->pixels) + y * superficie->pitch;
    Uint32 valore = 0;
    const int byte = superficie->format->BytesPerPixel;
    for (int i = 0; i < byte; ++i)  // little-endian host
        valore |= static_cast<Uint32>(riga[x * byte + i]) << (8 * i);
    SDL_UnlockSurface(superficie);
    SDL_Color c{};
    SDL_GetRGB(valore, superficie->format, &c.r, &c.g, &c.b);
    return c;
}
