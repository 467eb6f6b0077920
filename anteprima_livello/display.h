// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a window can be seen. Without a display SDL falls back quietly
// to a driver that opens no window: off-screen on SDL2, ASCII art in the
// terminal on classic SDL 1.2; a window nobody can see would wait for ever
// for a key. A driver the user chose with SDL_VIDEODRIVER is theirs.
#pragma once

// Before init: nothing names a display.
bool senza_display_da_aprire();

// After init: the driver SDL fell back to opens no window.
bool senza_display();
