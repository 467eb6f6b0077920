// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a redraw: the background and 1850 tiles of 16 x 16 filled
// straight on the screen with SDL_FillRect, nothing else. scripts/bench.sh
// counts the instructions of riempi() alone, as it does of the preview's
// own drawing.
#include <SDL.h>
#include <cstdlib>

namespace {

__attribute__((noinline)) void riempi(SDL_Surface* schermo)
{
    SDL_FillRect(schermo, nullptr, SDL_MapRGB(schermo->format, 24, 24, 32));
    for (int riga = 0; riga < 37; ++riga) {
        for (int colonna = 0; colonna < 50; ++colonna) {
            SDL_Rect dove = {static_cast<Sint16>(colonna * 16), static_cast<Sint16>(riga * 16), 16, 16};
            const int valore = (riga * 50 + colonna) % 16;
            SDL_FillRect(schermo, &dove,
                         SDL_MapRGB(schermo->format, static_cast<Uint8>(valore * 16), 76, 12));
        }
    }
}

}  // namespace

int main()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Surface* schermo = SDL_SetVideoMode(800, 592, 32, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (schermo == nullptr)
        return 1;
    riempi(schermo);
    SDL_Flip(schermo);
    SDL_Quit();
    return 0;
}
