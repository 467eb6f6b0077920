// SPDX-License-Identifier: GPL-3.0-or-later
// The level grid: 37 rows x 50 packed cells, row-major, whose 7400-byte
// little-endian image is the level file the game loads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int RIGHE = 37;
inline constexpr int COLONNE = 50;
inline constexpr std::size_t CELLE = RIGHE * COLONNE;
inline constexpr std::size_t DIMENSIONE_IMMAGINE = CELLE * 4;
// After the grid a level file may carry the level's objective, its UTF-8
// text, at most this long: a game that reads the grid alone never sees it.
inline constexpr std::size_t OBIETTIVO_MASSIMO = 1000;
inline constexpr std::size_t DIMENSIONE_FILE_MASSIMA = DIMENSIONE_IMMAGINE + OBIETTIVO_MASSIMO;

// What one cell packs. Well formed when a and b are 0..255 and c 0..65535;
// nothing enforces it, the encoding simply wraps.
struct Tripletta {
    std::int32_t a;  // block value, bits 0-7 of the cell
    std::int32_t b;  // bits 8-15, meaning left to the game
    std::int32_t c;  // bits 16-31, meaning left to the game
};

struct Schema {
    std::array<std::int32_t, CELLE> celle{};  // index riga * COLONNE + colonna
};

static_assert(sizeof(Schema) == 7400, "the grid must be exactly the level file's size");

std::int32_t tripletta_in_intero(Tripletta t);
Tripletta intero_in_tripletta(std::int32_t cella);

// Callers check the bounds: rows 0..36, columns 0..49.
inline std::int32_t& cella(Schema& schema, int riga, int colonna)
{
    return schema.celle[static_cast<std::size_t>(riga * COLONNE + colonna)];
}
inline std::int32_t cella(const Schema& schema, int riga, int colonna)
{
    return schema.celle[static_cast<std::size_t>(riga * COLONNE + colonna)];
}

using Immagine = std::array<unsigned char, DIMENSIONE_IMMAGINE>;

// The file's bytes, the same on any host.
Immagine immagine_schema(const Schema& schema);

// Lays the given bytes over the start of the image: a short image replaces
// only the leading cells, and a partial last cell only its low-order bytes.
// Bytes beyond the image are ignored.
void sovrapponi_immagine(Schema& schema, std::span<const unsigned char> byte);
