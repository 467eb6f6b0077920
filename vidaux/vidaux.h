// SPDX-License-Identifier: Zlib
/* vidaux: screen, key wait, frame rate and solid-colour surfaces for a game
 * on SDL 1.2. Callable from C and C++; link with `pkg-config --libs vidaux`
 * or CMake's vidaux::vidaux.
 *
 * SDL_Surface *init(int WIDTH, int HEIGHT, int BPP)
 *   Starts SDL (timer and video) and sets a double-buffered hardware video
 *   mode. If SDL cannot start, says so on standard error and goes on. If no
 *   video mode can be set, says so on standard error and ends the process
 *   with exit status 255: it never returns NULL. The surface is SDL's own
 *   screen: do not free it. SDL is never shut down here; SDL_Quit is yours.
 *
 * void attendi_un_tasto(void)
 *   Drops events until a key is pressed (and the events queued behind that
 *   press), waits one second, then waits for one more event of any kind and
 *   drops it. It sleeps while it waits. An SDL_QUIT (the window's close
 *   button, SIGINT, SIGTERM) ends the wait at once, at any point of it, and
 *   stays in the queue for the caller's own event loop to see.
 *
 * Uint32 get_fps(void)
 *   Frames per second since the previous call: 1000 / milliseconds elapsed,
 *   fraction dropped, so 0 once more than a second has passed. The first call
 *   measures from SDL's start. Two calls within the same millisecond return
 *   1000. Keeps the previous tick count in a private static: not thread-safe.
 *
 * SDL_Surface *crea_superficie(int width, int height, int bpp, SDL_Color colore)
 *   A new surface of width x height in the display's format, filled with
 *   colore's r, g, b. The caller owns it and frees it with SDL_FreeSurface.
 *   NULL, with SDL_GetError saying why, when SDL cannot make it, when a size
 *   is negative or when no video mode is set (call init first); nothing is
 *   leaked then.
 */
#ifndef VIDAUX_H
#define VIDAUX_H

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

SDL_Surface *init(int WIDTH, int HEIGHT, int BPP);
void attendi_un_tasto(void);
Uint32 get_fps(void);
SDL_Surface *crea_superficie(int width, int height, int bpp, SDL_Color colore);

#ifdef __cplusplus
}
#endif

#endif
