// SPDX-License-Identifier: Zlib
// vidaux: the four SDL helpers. Built without exceptions or RTTI and using
// nothing of the C++ library, so a C game links it without libstdc++.
#include "vidaux.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

Uint32 last_time = 0;  // tick count of the previous get_fps call

}  // namespace

extern "C" SDL_Surface* init(int WIDTH, int HEIGHT, int BPP)
{
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == -1)
        fprintf(stderr, "Errore inizilizzazione libreria SDL: %s\n", SDL_GetError());
    SDL_Surface* schermo = SDL_SetVideoMode(WIDTH, HEIGHT, BPP, SDL_HWSURFACE | SDL_DOUBLEBUF);
    if (schermo == NULL) {
        fprintf(stderr, "Errore impostazione modo video: %s\n", SDL_GetError());
        exit(-1);
    }
    return schermo;
}

namespace {

// SDL turns the window's close button, SIGINT and SIGTERM into SDL_QUIT: the
// wait must not swallow it, so it goes back for the caller's own loop.
bool rimetti_se_quit(SDL_Event& evento)
{
    if (evento.type != SDL_QUIT)
        return false;
    SDL_PushEvent(&evento);
    return true;
}

bool quit_in_coda()
{
    SDL_Event evento;
    SDL_PumpEvents();
    return SDL_PeepEvents(&evento, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

}  // namespace

extern "C" void attendi_un_tasto(void)
{
    SDL_Event evento;
    bool something_happen = false;
    while (!something_happen) {
        // Sleep until something arrives, then drain what is queued: events
        // before the key press and behind it in the same pass are dropped.
        if (SDL_WaitEvent(&evento) == 0) {
            SDL_Delay(10);  // no event system: keep waiting, but gently
            continue;
        }
        do {
            if (rimetti_se_quit(evento))
                return;
            if (evento.type == SDL_KEYDOWN)
                something_happen = true;
        } while (SDL_PollEvent(&evento));
    }
    // The second's pause, in slices, so that a quit request cuts it short.
    const Uint32 inizio = SDL_GetTicks();
    for (Uint32 passati = 0; passati < 1000; passati = SDL_GetTicks() - inizio) {
        if (quit_in_coda())
            return;
        SDL_Delay(1000 - passati < 20 ? 1000 - passati : 20);
    }
    if (SDL_WaitEvent(&evento))
        rimetti_se_quit(evento);
}

extern "C" Uint32 get_fps(void)
{
    const Uint32 now = SDL_GetTicks();
    const Uint32 intervallo = now - last_time;  // wraps with the tick count
    last_time = now;
    // Same millisecond: report the fastest measurable rate, not a crash.
    return intervallo == 0 ? 1000 : 1000 / intervallo;
}

extern "C" SDL_Surface* crea_superficie(int width, int height, int bpp, SDL_Color colore)
{
    // Classic SDL 1.2 crashes in SDL_DisplayFormat on both of these rather
    // than failing; sdl12-compat fails cleanly. Refuse them the same way.
    if (width < 0 || height < 0) {
        SDL_SetError("crea_superficie: dimensioni negative");
        return NULL;
    }
    if (SDL_GetVideoSurface() == NULL) {
        SDL_SetError("crea_superficie: nessun modo video, chiamare init prima");
        return NULL;
    }
    SDL_Surface* tmp = SDL_CreateRGBSurface(0, width, height, bpp, 0x000000FF, 0x0000FF00,
                                            0x00FF0000, 0xFF000000);
    if (tmp == NULL)
        return NULL;
    SDL_Surface* superficie = SDL_DisplayFormat(tmp);
    SDL_FreeSurface(tmp);
    if (superficie == NULL)
        return NULL;
    SDL_FillRect(superficie, NULL, SDL_MapRGB(superficie->format, colore.r, colore.g, colore.b));
    return superficie;
}
