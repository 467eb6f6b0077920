// SPDX-License-Identifier: GPL-3.0-or-later
// A number painted in the digits of cifre.h, on whatever a program paints
// on: the callback gets each square of ink.
#pragma once

#include <functional>

// The width in pixels of `numero` (not negative) at `scala` pixels a font
// pixel: its digits side by side, one font pixel apart.
int larghezza_numero(int numero, int scala);

// Calls `inchiostro(x, y)` for each font pixel of ink of `numero`, whose
// top-left corner is (x0, y0): (x, y) is the top-left corner of that
// pixel's `scala` x `scala` square.
void dipingi_numero(int numero, int x0, int y0, int scala, const std::function<void(int x, int y)>& inchiostro);
