// SPDX-License-Identifier: GPL-3.0-or-later
// A map's tilesets, embedded or in .tsx files, and the value a GID stands
// for: its local id in "blocchi" or "byte", whatever firstgid Tiled gave it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "tmx_esito.h"

struct TilesetMappa {
    std::uint32_t primo;  // firstgid in this map
    std::string nome;
    std::uint32_t quante;  // tilecount
    bool nostro;           // blocchi or byte: its tiles are values
};

// Every tileset of `mappa`, sorted by firstgid, a relative .tsx source looked
// for under `cartella` and each file read once; of tilesets sharing a
// firstgid the first in the map stands. Refused: a .tsx that cannot be read
// or holds no <tileset>, a tileset without firstgid.
EsitoTmx leggi_i_tileset(const pugi::xml_node& mappa, const std::string& cartella, std::vector<TilesetMappa>& tileset);

// The value 0-255 that `gid` stands for in cell `i` of layer `strato`: its
// local id in the tileset with the greatest firstgid not above it. 0 is an
// empty cell; refused: a flipped or rotated tile, a tile of another
// tileset, one past the values.
EsitoTmx valore_di(std::uint32_t gid, const std::vector<TilesetMappa>& tileset, const char* strato, std::size_t i,
                   std::uint32_t& valore);
