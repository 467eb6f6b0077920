// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks' colours, shared by the preview's window and the converter's
// tileset: block value 0 is the background, every other value takes one of
// 16 colours in turn, (value - 1) mod 16, so neighbouring values are told
// apart at a glance and 17 looks like 1. Plain bytes: no SDL here.
#pragma once

struct Colore {
    unsigned char r, g, b;
};

inline constexpr Colore SFONDO = {24, 24, 32};

inline constexpr Colore TAVOLOZZA[16] = {
    {200, 76, 12},   // 1: brick
    {60, 188, 252},  // 2: sky blue
    {0, 168, 0},     // 3: grass
    {252, 224, 168}, // 4: sand
    {168, 16, 0},    // 5: dark red
    {248, 184, 0},   // 6: gold
    {104, 68, 252},  // 7: violet
    {188, 188, 188}, // 8: stone
    {0, 120, 248},   // 9: water
    {248, 120, 88},  // 10: salmon
    {88, 216, 84},   // 11: leaf
    {124, 124, 124}, // 12: iron
    {216, 0, 204},   // 13: magenta
    {0, 232, 216},   // 14: cyan
    {136, 20, 0},    // 15: rust
    {252, 252, 252}, // 16: white
};

inline constexpr Colore colore_blocco(int valore)
{
    return valore == 0 ? SFONDO : TAVOLOZZA[(valore - 1) % 16];
}
