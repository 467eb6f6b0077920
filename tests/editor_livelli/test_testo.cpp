// SPDX-License-Identifier: GPL-3.0-or-later
// The number reader, the word splitter and the comma-separated values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testo.h"

namespace {

// Reading skips leading white space, takes at most one sign, then digits up to the first other
// character, so "12abc" gives 12 and "+-3" gives 0. A number outside 32 bits stops at the nearer
// limit instead of wrapping.
TEST(LeggiIntero, RegoleDiAtoiConLimitiA32Bit)
{
    const struct {
        const char* testo;
        std::int32_t atteso;
    } casi[] = {
        {"0", 0},
        {"36", 36},
        {"+7", 7},
        {"-1", -1},
        {"  \t\n\v\f\r42", 42},  // every white space atoi skips
        {"12abc", 12},
        {"3,4", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {" - 3", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"4294967297", 2147483647},  // would wrap to 1 with glibc's atoi
        {"99999999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999999", -2147483647 - 1},
        {"0000000000000000000000000000000012", 12},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(leggi_intero(caso.testo), caso.atteso) << '"' << caso.testo << '"';
}

TEST(DividiParole, SoloIlBlancoSeparaFinoASeiParole)
{
    const struct {
        const char* riga;
        // The expected words in order; their number is also the expected quante, at most six.
        std::vector<std::string> parole;
    } casi[] = {
        {"", {}},
        {"     ", {}},
        {"show", {"show"}},
        {"  add   5  1,2,3  ", {"add", "5", "1,2,3"}},
        {"add 5 1, 2, 3", {"add", "5", "1,", "2,", "3"}},
        {"box 0 0 36 49 1,2,3", {"box", "0", "0", "36", "49", "1,2,3"}},
        {"box 0 0 36 49 1,2,3 7 8", {"box", "0", "0", "36", "49", "1,2,3"}},  // later words are dropped
        {"quit\t", {"quit\t"}},  // a tab belongs to its word
        {"a\tb c", {"a\tb", "c"}},
    };
    for (const auto& caso : casi) {
        const Parole p = dividi_parole(caso.riga);
        EXPECT_EQ(p.quante, static_cast<int>(caso.parole.size())) << '"' << caso.riga << '"';
        // Goes over every slot of p.parola, not just the first quante: for "show", slot 0 holds
        // the word and each later slot must be empty.
        for (std::size_t i = 0; i < p.parola.size(); ++i)
            EXPECT_EQ(p.parola[i], i < caso.parole.size() ? caso.parole[i] : "") << '"' << caso.riga << '"';
    }
}

TEST(LeggiValori, CampiVuotiSaltatiEOltreIlTerzoIgnorati)
{
    const struct {
        const char* testo;
        // Counts the non-empty fields, up to three. "x" counts although it reads as 0, while ",,"
        // counts none.
        int quanti;
        // Values close up over empty fields and missing ones are 0: "1,,3" gives 1, 3, 0, not 1,
        // 0, 3.
        std::int32_t a, b, c;
    } casi[] = {
        {"1,2,3", 3, 1, 2, 3},
        {"1,,3", 2, 1, 3, 0},
        {",5,6", 2, 5, 6, 0},
        {",7,8,9", 3, 7, 8, 9},
        {"1,2,3,4", 3, 1, 2, 3},
        {",,", 0, 0, 0, 0},
        {"7", 1, 7, 0, 0},
        {"x,-1,99999999999", 3, 0, -1, 2147483647},
    };
    for (const auto& caso : casi) {
        const Valori v = leggi_valori(caso.testo);
        EXPECT_EQ(v.quanti, caso.quanti) << caso.testo;
        // The triple alone can't tell a missing value from a zero, so the count is checked through
        // leggi_valori and the numbers through leggi_tripletta, on the same text.
        const Tripletta t = leggi_tripletta(caso.testo);
        EXPECT_EQ(t.a, caso.a) << caso.testo;
        EXPECT_EQ(t.b, caso.b) << caso.testo;
        EXPECT_EQ(t.c, caso.c) << caso.testo;
    }
}

}  // namespace
