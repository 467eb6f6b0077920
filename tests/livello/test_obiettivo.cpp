// SPDX-License-Identifier: GPL-3.0-or-later
// The objective after the grid: which texts are one, how a file's bytes
// split into grid and objective, and the file built back from them.
#include <gtest/gtest.h>

#include <string>

#include "livello/obiettivo.h"
#include "schema_testo.h"

namespace {

TEST(Obiettivo, QualiTestiLoSono)
{
    // For a good text, byte is its full length; for a bad one, the offset where the fault starts.
    // "ok" plus two bytes of a three-byte character gives 2, the start of the cut sequence, not
    // its end. A text that is too long gives 1000, the limit.
    const struct {
        const char* caso;
        std::string testo;
        DifettoObiettivo difetto;
        std::size_t byte;
    } casi[] = {
        {"empty", "", DifettoObiettivo::nessuno, 0},
        {"plain", "Raccogli le tre chiavi", DifettoObiettivo::nessuno, 22},
        {"accents and a tab", "Arriva all'uscita\tprima che cada il ponte: è dura", DifettoObiettivo::nessuno, 50},
        {"four-byte character", "vinci \xF0\x9F\x8F\x86", DifettoObiettivo::nessuno, 10},
        {"last code point", "\xF4\x8F\xBF\xBF", DifettoObiettivo::nessuno, 4},
        {"exactly 1000 bytes", std::string(1000, 'x'), DifettoObiettivo::nessuno, 1000},
        {"1001 bytes", std::string(1001, 'x'), DifettoObiettivo::troppo_lungo, 1000},
        {"1000 bytes of two-byte characters, one more", std::string(1000, 'x') + "\xC3\xA8",
         DifettoObiettivo::troppo_lungo, 1000},
        {"NUL", std::string("ab\0c", 4), DifettoObiettivo::nul, 2},
        {"line feed", "una\nriga", DifettoObiettivo::a_capo, 3},
        {"carriage return", "una\rriga", DifettoObiettivo::a_capo, 3},
        {"line end at the end", "fine\n", DifettoObiettivo::a_capo, 4},
        {"lone continuation byte", "a\x80", DifettoObiettivo::non_utf8, 1},
        {"Latin-1 e grave", "caff\xE8", DifettoObiettivo::non_utf8, 4},
        {"overlong slash", "\xC0\xAF", DifettoObiettivo::non_utf8, 0},
        {"overlong three bytes", "\xE0\x80\xAF", DifettoObiettivo::non_utf8, 0},
        {"surrogate", "\xED\xA0\x80", DifettoObiettivo::non_utf8, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", DifettoObiettivo::non_utf8, 0},
        {"truncated at the end", "ok\xE2\x82", DifettoObiettivo::non_utf8, 2},
        {"F5 lead byte", "\xF5\x80\x80\x80", DifettoObiettivo::non_utf8, 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        const VerificaObiettivo verifica = verifica_obiettivo(caso.testo);
        EXPECT_EQ(verifica.difetto, caso.difetto);
        EXPECT_EQ(verifica.byte, caso.byte);
    }
}

// Builds a grid of 7400 bytes whose cells all differ: the multiplier is odd, so the low 32 bits
// kept by the cast do not repeat. A shifted or swapped cell therefore shows up in a comparison.
// Cell 0 is 0.
std::string griglia()
{
    Schema schema{};
    for (std::size_t i = 0; i < CELLE; ++i)
        schema.celle[i] = static_cast<std::int32_t>(i * 2654435761u);
    return immagine_come_testo(schema);
}

TEST(Obiettivo, IByteDiUnFileDivisiInGrigliaEObiettivo)
{
    const std::string g = griglia();
    // Here byte counts from the start of the file, so the text's own offset is added to 7400: the
    // line feed after the nine letters of "obiettivo" is at 7409. A short file still passes as a
    // level, with intero false. In the last row the second grid begins with zero bytes, yet the
    // expected fault is the length, which therefore takes precedence over the NUL.
    const struct {
        const char* caso;
        std::string file;
        bool sembra;
        bool intero;
        std::string obiettivo;
        DifettoObiettivo difetto;
        std::size_t byte;
    } casi[] = {
        {"empty file", "", true, false, "", DifettoObiettivo::nessuno, 0},
        {"short file", g.substr(0, 5), true, false, "", DifettoObiettivo::nessuno, 0},
        {"a byte short of the grid", g.substr(0, 7399), true, false, "", DifettoObiettivo::nessuno, 0},
        {"grid alone", g, true, true, "", DifettoObiettivo::nessuno, 0},
        {"one byte more", g + "x", true, true, "x", DifettoObiettivo::nessuno, 0},
        {"a full objective", g + std::string(1000, 'o'), true, true, std::string(1000, 'o'), DifettoObiettivo::nessuno, 0},
        {"one byte past the limit", g + std::string(1001, 'o'), false, false, "", DifettoObiettivo::troppo_lungo, 8400},
        {"a NUL after the grid", g + std::string("ab\0", 3), false, false, "", DifettoObiettivo::nul, 7402},
        {"a line end", g + "obiettivo\n", false, false, "", DifettoObiettivo::a_capo, 7409},
        {"not UTF-8", g + "\xFF", false, false, "", DifettoObiettivo::non_utf8, 7400},
        {"a grid after a grid", g + g, false, false, "", DifettoObiettivo::troppo_lungo, 8400},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        const LivelloDiviso diviso = dividi_livello(caso.file);
        // The grid part is handed back even when the file is refused. For a short file substr
        // stops at the end, so the expected part is the whole file.
        EXPECT_EQ(diviso.griglia, caso.file.substr(0, DIMENSIONE_IMMAGINE));
        EXPECT_EQ(diviso.sembra_livello, caso.sembra);
        EXPECT_EQ(diviso.intero, caso.intero);
        // A refused text is not passed on: the objective is expected empty, and the fault alone
        // tells what was found.
        EXPECT_EQ(diviso.obiettivo, caso.obiettivo);
        EXPECT_EQ(diviso.difetto.difetto, caso.difetto);
        // For accepted files the offset is left unchecked; the zeros in those rows only fill the
        // column.
        if (!caso.sembra) {
            EXPECT_EQ(diviso.difetto.byte, caso.byte);
        }
    }
}

TEST(Obiettivo, IlFileRifattoEQuelloLetto)
{
    Schema schema{};
    // The string from griglia() lives until the end of this statement, so the span is valid for
    // this call only.
    sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(griglia().data()), DIMENSIONE_IMMAGINE));
    // No objective: the 7400 bytes of a level without one, byte for byte.
    EXPECT_EQ(byte_del_livello(schema, ""), griglia());
    // One byte, a text ending in a three-byte character, and the full 1000 bytes, which make the
    // largest accepted file: 8400 bytes.
    for (const std::string& obiettivo : {std::string("x"), std::string("Trova l'uscita \xE2\x86\x92"),
                                        std::string(1000, 'z')}) {
        const std::string file = byte_del_livello(schema, obiettivo);
        // The objective follows the grid directly, with no separator, length field or closing NUL;
        // the fixed grid size alone marks where it starts.
        EXPECT_EQ(file, griglia() + obiettivo);
        // Splitting the built file must return both parts unchanged, so writing and reading agree
        // on the boundary.
        const LivelloDiviso diviso = dividi_livello(file);
        EXPECT_TRUE(diviso.sembra_livello);
        EXPECT_EQ(diviso.griglia, griglia());
        EXPECT_EQ(diviso.obiettivo, obiettivo);
    }
}

TEST(Obiettivo, OgniDifettoHaLeSueParole)
{
    // The list is kept by hand and leaves out nessuno; a new kind of fault is compared only once
    // it is added here.
    const DifettoObiettivo difetti[] = {DifettoObiettivo::troppo_lungo, DifettoObiettivo::nul,
                                        DifettoObiettivo::a_capo, DifettoObiettivo::non_utf8};
    for (const DifettoObiettivo d : difetti)
        for (const DifettoObiettivo altro : difetti)
            if (d != altro) {
                // Compares the characters, not the pointers, so two faults sharing the same
                // wording fail even if their strings are stored apart.
                EXPECT_STRNE(descrivi(d), descrivi(altro));
            }
}

}  // namespace
