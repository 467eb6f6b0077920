/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A game in miniature, built against the installed vidaux: opens a screen,
 * makes a surface, blits it and reads the frame rate. Prints "ok" on success. */
#include <stdio.h>

#include <vidaux.h>

int main(void)
{
    SDL_Surface *schermo = init(64, 48, 32);
    SDL_Color verde = {0, 255, 0, 0};
    SDL_Surface *blocco = crea_superficie(16, 16, 32, verde);
    if (blocco == NULL) {
        fprintf(stderr, "no surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_BlitSurface(blocco, NULL, schermo, NULL);
    SDL_Flip(schermo);
    (void)get_fps();
    SDL_FreeSurface(blocco);
    SDL_Quit();
    puts("ok");
    return 0;
}
