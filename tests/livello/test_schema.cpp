// SPDX-License-Identifier: GPL-3.0-or-later
// Cell encoding, decoding and the grid's byte image.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "livello/schema.h"

namespace {

// Checks that a cell packs three components as a + b·256 + c·65536 modulo 2^32, and that a grid
// turns into bytes and back. The packing tests run tables of triplets and cells through the
// encoder and decoder, then sweep the 32-bit range through both. The image tests write cells
// through the accessor and read the bytes at computed offsets, or overlay bytes and read the
// cells.
constexpr std::int32_t MIN32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX32 = std::numeric_limits<std::int32_t>::max();

// EXPECT_EQ would not find this operator, since argument-dependent lookup skips unnamed
// namespaces; the decoding test therefore compares inside EXPECT_TRUE.
bool operator==(Tripletta x, Tripletta y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c;
}

struct CasoCodifica {
    Tripletta tripletta;
    std::int32_t cella;
};

TEST(Codifica, ImpaccaEAvvolgeIn32Bit)
{
    const CasoCodifica casi[] = {
        {{1, 2, 3}, 197121},
        {{0, 0, 40000}, -1673527296},
        {{256, 0, 0}, 256},  // a carries into b's byte
        {{0, 1, 0}, 256},
        {{0, 0, 65536}, 0},  // only c's low 16 bits survive
        {{0, -1, 0}, -256},  // negative components borrow
        {{-1, 0, 0}, -1},
        {{255, 255, 65535}, -1},
        // Extremes must wrap without signed overflow or undefined shifts.
        {{MAX32, MAX32, MAX32}, static_cast<std::int32_t>(0x7FFFFFFFu + 0xFFFFFF00u + 0xFFFF0000u)},
        {{MIN32, MIN32, MIN32}, MIN32},
    };
    for (const auto& caso : casi) {
        EXPECT_EQ(tripletta_in_intero(caso.tripletta), caso.cella)
            << caso.tripletta.a << "," << caso.tripletta.b << "," << caso.tripletta.c;
    }
}

TEST(Codifica, DecodificaConSpostamentoLogico)
{
    // Decoded components are never negative: a and b lie in 0..255, c in 0..65535. So -256, which
    // {0, -1, 0} also encodes to, comes back as {0, 255, 65535}.
    const CasoCodifica casi[] = {
        {{1, 2, 3}, 197121},
        {{0, 0, 40000}, -1673527296},
        {{255, 255, 65535}, -1},
        {{0, 1, 0}, 256},
        {{0, 255, 65535}, -256},
        {{0, 0, 32768}, MIN32},
        {{255, 255, 32767}, MAX32},
    };
    for (const auto& caso : casi)
        EXPECT_TRUE(intero_in_tripletta(caso.cella) == caso.tripletta) << caso.cella;
}

TEST(Codifica, OgniCellaTornaUguale)
{
    // Decoding then encoding is the identity; step through the whole range.
    for (std::int64_t n = MIN32; n <= MAX32; n += 65537 * 7 + 3) {
        const auto cella = static_cast<std::int32_t>(n);
        EXPECT_EQ(tripletta_in_intero(intero_in_tripletta(cella)), cella);
    }
}

TEST(Immagine, SchemaNuovoEZeri)
{
    const Schema schema{};
    const Immagine immagine = immagine_schema(schema);
    // 37 rows of 50 cells, 4 bytes each.
    EXPECT_EQ(immagine.size(), 7400u);
    for (unsigned char byte : immagine)
        ASSERT_EQ(byte, 0);
}

TEST(Immagine, CelleLittleEndianInOrdineDiRiga)
{
    Schema schema{};
    cella(schema, 0, 0) = 0x04030201;
    // Stored as 0x12340809, so its bytes run 9, 8, 0x34, 0x12.
    cella(schema, 2, 7) = tripletta_in_intero({9, 8, 0x1234});
    cella(schema, 36, 49) = -1;
    const Immagine immagine = immagine_schema(schema);
    EXPECT_EQ(immagine[0], 1);
    EXPECT_EQ(immagine[3], 4);
    // Row 2, column 7 is cell 107, at byte 428.
    const std::size_t p = (2 * 50 + 7) * 4;
    EXPECT_EQ(immagine[p], 9);
    EXPECT_EQ(immagine[p + 1], 8);
    EXPECT_EQ(immagine[p + 2], 0x34);
    EXPECT_EQ(immagine[p + 3], 0x12);
    // The last cell, 36·50 + 49 = 1849, starts at byte 7396.
    EXPECT_EQ(immagine[7396], 0xFF);
    EXPECT_EQ(immagine[7399], 0xFF);

    Schema ricaricato{};
    sovrapponi_immagine(ricaricato, immagine);
    EXPECT_EQ(ricaricato.celle, schema.celle);
}

TEST(Immagine, ImmagineCortaSostituisceSoloIByteIniziali)
{
    Schema schema{};
    for (auto& c : schema.celle)
        c = 0x11223344;
    const std::vector<unsigned char> cinque = {1, 2, 3, 4, 0xAA};
    sovrapponi_immagine(schema, cinque);
    EXPECT_EQ(cella(schema, 0, 0), 0x04030201);
    EXPECT_EQ(cella(schema, 0, 1), 0x112233AA);  // only the lowest byte
    EXPECT_EQ(cella(schema, 0, 2), 0x11223344);

    // One byte more than the image holds; the last cell still fills.
    const std::vector<unsigned char> troppi(7401, 0x7F);
    sovrapponi_immagine(schema, troppi);
    EXPECT_EQ(cella(schema, 36, 49), 0x7F7F7F7F);
}

}  // namespace
