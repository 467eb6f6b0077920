// SPDX-License-Identifier: GPL-3.0-or-later
// The tilesets that a level's map in Tiled paints with: "blocchi", the block
// values a in the preview's colours, and "byte", plain byte values for b and
// for the two halves of c. Tile k of each stands for the value k and shows
// it as a label, kept off the tile's corners so they stay the plain colour.
#pragma once

#include <span>
#include <string>

inline constexpr int LATO_TESSERA = 16;  // pixels, as the preview draws a cell
inline constexpr int TESSERE_PER_RIGA = 16;  // 16 x 16 tiles: 256 x 256 pixels
inline constexpr int TESSERE = 256;
inline constexpr int LATO_FIGURA = TESSERE_PER_RIGA * LATO_TESSERA;  // a picture's side, in pixels

inline constexpr const char* NOME_BLOCCHI = "blocchi";
inline constexpr const char* NOME_BYTE = "byte";

// The file name of tileset NOME's picture, beside a map or where the pictures
// are installed: "converti_livello.blocchi.png", a name a game's own sprite
// sheet will not have.
inline std::string file_tessere(const char* nome)
{
    return std::string("converti_livello.") + nome + ".png";
}

// The picture's PNG bytes, painted once when the program was built.
std::span<const unsigned char> png_tessere(const char* nome);
