// SPDX-License-Identifier: GPL-3.0-or-later
// A pixel of a window, read back from the X server, for the tests that
// watch a real display.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "xvfb.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c)
{
    return o << c.r << "," << c.g << "," << c.b;
}

// The colour (r, g, b) of pixel (x, y) of a window (its id as xdotool prints
// it) on the current DISPLAY, as the server shows it; {-1, -1, -1} when the
// window is gone, (x, y) is off it or the display cannot be opened.
Rgb pixel_finestra(const std::string& finestra, int x, int y);

// Waits, up to `limite`, for pixel (x, y) of the window to be `atteso`; on
// time-out fails the current test, saying what the pixel was.
bool pixel_diventa(const std::string& finestra, int x, int y, Rgb atteso,
                   std::chrono::milliseconds limite = LIMITE_DISEGNO);
