// SPDX-License-Identifier: GPL-3.0-or-later
// Cell encoding and the grid's byte image.
#include "livello/schema.h"

#include <algorithm>

// {1, 2, 3} packs to 1 + 512 + 196608 = 197121. From c = 32768 on the cell is negative.
std::int32_t tripletta_in_intero(Tripletta t)
{
    // Unsigned on purpose: out-of-range components must wrap, not overflow.
    const auto a = static_cast<std::uint32_t>(t.a);
    const auto b = static_cast<std::uint32_t>(t.b);
    const auto c = static_cast<std::uint32_t>(t.c);
    return static_cast<std::int32_t>(a + (b << 8) + (c << 16));
}

// The shift is on the unsigned value, so c comes back as 0 to 65535 even from a negative cell.
Tripletta intero_in_tripletta(std::int32_t cella)
{
    const auto n = static_cast<std::uint32_t>(cella);
    return Tripletta{
        static_cast<std::int32_t>(n & 0xFFu),
        static_cast<std::int32_t>((n >> 8) & 0xFFu),
        static_cast<std::int32_t>(n >> 16),
    };
}

// Lowest byte first, by shifts, so the image is the same whatever the machine's byte order: 197121
// gives 1, 2, 3, 0.
Immagine immagine_schema(const Schema& schema)
{
    Immagine immagine{};
    for (std::size_t i = 0; i < CELLE; ++i) {
        const auto n = static_cast<std::uint32_t>(schema.celle[i]);
        for (std::size_t k = 0; k < 4; ++k)
            immagine[i * 4 + k] = static_cast<unsigned char>(n >> (8 * k));
    }
    return immagine;
}

void sovrapponi_immagine(Schema& schema, std::span<const unsigned char> byte)
{
    const std::size_t quanti = std::min(byte.size(), DIMENSIONE_IMMAGINE);
    for (std::size_t j = 0; j < quanti; ++j) {
        const std::size_t spostamento = 8 * (j % 4);
        auto n = static_cast<std::uint32_t>(schema.celle[j / 4]);
        // Only this byte is replaced: cells, or parts of a cell, that `byte` does not reach keep
        // their value. Byte 5 is bits 8 to 15 of cell 1.
        n &= ~(0xFFu << spostamento);
        n |= static_cast<std::uint32_t>(byte[j]) << spostamento;
        schema.celle[j / 4] = static_cast<std::int32_t>(n);
    }
}
