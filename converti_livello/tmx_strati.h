// SPDX-License-Identifier: GPL-3.0-or-later
// The map's four layers and where each puts its byte in a cell.
#pragma once

#include <cstdint>
#include <cstring>

#include "tessere.h"

struct Strato {
    const char* nome;
    int spostamento;      // the byte's place in the cell, in bits
    const char* tileset;  // what our own maps paint it with
};

inline constexpr Strato STRATI[] = {
    {"a", 0, NOME_BLOCCHI},
    {"b", 8, NOME_BYTE},
    {"c_basso", 16, NOME_BYTE},
    {"c_alto", 24, NOME_BYTE},
};

// The firstgid our own maps give each tileset (Tiled may renumber them).
inline std::uint32_t primo_gid(const char* tileset)
{
    return std::strcmp(tileset, NOME_BLOCCHI) == 0 ? 1 : 1 + TESSERE;
}
