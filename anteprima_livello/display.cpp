// SPDX-License-Identifier: GPL-3.0-or-later
// The display from the environment, and from the driver SDL chose.
#include "display.h"

#include <SDL.h>
#include <cstdlib>
#include <string_view>

bool senza_display_da_aprire()
{
    return std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
           std::getenv("WAYLAND_DISPLAY") == nullptr;
}

// Meaningful only between init and SDL_Quit, while SDL has a driver to name.
bool senza_display()
{
    if (std::getenv("SDL_VIDEODRIVER") != nullptr)
        return false;
    // Starts empty because SDL_VideoDriverName writes nothing when no driver is running; the empty
    // name then counts as no display.
    char nome[32] = "";
    SDL_VideoDriverName(nome, sizeof nome);
    const std::string_view driver = nome;
    return driver.empty() || driver == "dummy" || driver == "offscreen" || driver == "caca" ||
           driver == "aalib";
}
