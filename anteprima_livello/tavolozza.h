// The preview's colours: block value 0 is the background, every other value
// takes one of 16 colours in turn, (value - 1) mod 16, so neighbouring values
// are told apart at a glance and 17 looks like 1.
#pragma once

#include <SDL.h>

inline constexpr SDL_Color SFONDO = {24, 24, 32, 0};

inline constexpr SDL_Color TAVOLOZZA[16] = {
    {200, 76, 12, 0},   // 1: brick
    {60, 188, 252, 0},  // 2: sky blue
    {0, 168, 0, 0},     // 3: grass
    {252, 224, 168, 0}, // 4: sand
    {168, 16, 0, 0},    // 5: dark red
    {248, 184, 0, 0},   // 6: gold
    {104, 68, 252, 0},  // 7: violet
    {188, 188, 188, 0}, // 8: stone
    {0, 120, 248, 0},   // 9: water
    {248, 120, 88, 0},  // 10: salmon
    {88, 216, 84, 0},   // 11: leaf
    {124, 124, 124, 0}, // 12: iron
    {216, 0, 204, 0},   // 13: magenta
    {0, 232, 216, 0},   // 14: cyan
    {136, 20, 0, 0},    // 15: rust
    {252, 252, 252, 0}, // 16: white
};

inline constexpr SDL_Color colore_blocco(int valore)
{
    return valore == 0 ? SFONDO : TAVOLOZZA[(valore - 1) % 16];
}
