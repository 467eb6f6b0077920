// SPDX-License-Identifier: GPL-3.0-or-later
// A thread of the preview's own that turns what the system says into SDL
// events, so the main loop only ever sleeps in SDL_WaitEvent: SIGINT and
// SIGTERM become SDL_QUIT, and, when following a file, its being written
// and closed (by any of its names: a hard link too), replaced (created,
// renamed onto) or removed, a link to it retargeted, its folder (or a
// link's, or the target's) moved away, removed or made anew becomes one
// EVENTO_FILE; so does an editor's journal beside it written, made or
// removed, and closed: then a few more follow over some seconds, since
// its editor's end lets go of its lock a moment after the close is told.
#pragma once

#include <SDL.h>

inline constexpr Uint8 EVENTO_FILE = SDL_USEREVENT;

// To be called after init, since SDL installs signal handlers of its own
// there. `file` is null when there is no file to follow, else absolute
// (percorso_assoluto). False, with errno set, when nothing can be watched.
bool avvia_osservatore(const char* file);

// Stops the thread and waits for it: no event is pushed after it returns,
// so SDL_Quit may follow. A signal after it is dropped.
void ferma_osservatore();

// The main loop calls this just before it reads the file: a change after
// it gives a new event, and changes before it are in what it reads.
void file_in_lettura();
