// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's logic reached without running the program: every layer
// format Tiled writes read into the level, every wrong one refused with its
// own reason, and what a replacement could not keep said as the converter
// says it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "livello/schema.h"
#include "scrittura.h"
#include "strati_compressi.h"
#include "testi_prova.h"
#include "tmx.h"

namespace {

// Our map of `schema` with layer a's <data> replaced by `dati`.
std::string con_dati_a(const Schema& schema, const std::string& dati)
{
    const std::string mappa = tmx_del_livello(schema);
    const std::size_t inizio = mappa.find("<data");
    const std::size_t fine = mappa.find("</data>", inizio) + 7;
    return mappa.substr(0, inizio) + dati + mappa.substr(fine);
}

// Layer a's GIDs as our maps number them (tileset blocchi from 1), four
// little-endian bytes each, as base64 layers hold them.
std::string byte_dello_strato_a(const Schema& schema)
{
    std::string byte;
    for (const std::int32_t c : schema.celle) {
        const std::uint32_t valore = static_cast<std::uint32_t>(c) & 0xFF;
        const std::uint32_t gid = valore == 0 ? 0 : 1 + valore;
        for (int k = 0; k < 4; ++k)
            byte += static_cast<char>((gid >> (8 * k)) & 0xFF);
    }
    return byte;
}

Schema livello_di_prova()
{
    Schema schema{};
    for (std::size_t i = 0; i < CELLE; ++i)
        schema.celle[i] = static_cast<std::int32_t>((i * 37) % 256);
    return schema;
}

TEST(FormatiDegliStrati, OgniCompressioneDiTiledSottoBase64)
{
    const Schema schema = livello_di_prova();
    for (const std::string compressione : {"", "zlib", "gzip", "zstd"}) {
        SCOPED_TRACE("base64 " + compressione);
        // As Tiled lays it out: the text between blanks and line ends.
        const std::string dati = "<data encoding=\"base64\"" +
                                 (compressione.empty() ? "" : " compression=\"" + compressione + "\"") + ">\n   " +
                                 base64(comprimi(byte_dello_strato_a(schema), compressione)) + "\n  </data>";
        const LetturaTmx lettura = leggi_tmx(con_dati_a(schema, dati), ".");
        ASSERT_TRUE(lettura.riuscita) << lettura.errore;
        EXPECT_EQ(lettura.schema.celle, schema.celle);
    }
}

TEST(FormatiDegliStrati, OgniFormatoSbagliatoColSuoPerche)
{
    const Schema schema = livello_di_prova();
    const std::string giusti = byte_dello_strato_a(schema);
    const std::string celle_1851 = giusti + std::string(4, '\0');
    const std::string base = base64(giusti);
    const struct {
        std::string dati;
        std::string errore;
    } casi[] = {
        {"<data compression=\"zlib\"><tile/></data>", "strato a: compressione \"zlib\" senza codifica"},
        {"<data encoding=\"csv\" compression=\"gzip\">0</data>", "strato a: compressione \"gzip\" con la codifica csv"},
        {"<data encoding=\"base64\" compression=\"lzma\">" + base + "</data>",
         "strato a: compressione sconosciuta \"lzma\""},
        {"<data encoding=\"CSV\">0</data>", "strato a: codifica sconosciuta \"CSV\""},
        {"<data>" + ripeti("<tile/>", 1851) + "</data>", "strato a: più di 1850 tessere"},
        {"<data encoding=\"csv\">" + ripeti("0,", 1850) + "0</data>", "strato a: dati CSV di più di 1850 celle"},
        // Data after the padding, and a fourth sign of it.
        {"<data encoding=\"base64\">" + base64("ab") + "AAAA</data>", "strato a: dati base64 non validi"},
        {"<data encoding=\"base64\">A===</data>", "strato a: dati base64 non validi"},
        {"<data encoding=\"base64\">" + base64(celle_1851) + "</data>", "strato a: 1851 celle invece di 1850"},
        {"<data encoding=\"base64\" compression=\"gzip\">" + base64(comprimi(giusti, "zlib")) + "</data>",
         "strato a: dati gzip non validi"},
        {"<data encoding=\"base64\" compression=\"zlib\">" + base64(comprimi(celle_1851, "zlib")) + "</data>",
         "strato a: dati zlib non validi"},
        {"<data encoding=\"base64\" compression=\"zstd\">" + base64(comprimi(celle_1851, "zstd")) + "</data>",
         "strato a: dati zstd non validi: Destination buffer is too small"},
        {"<dati/>", "strato a: manca <data>"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.dati.substr(0, 60));
        const LetturaTmx lettura = leggi_tmx(con_dati_a(schema, caso.dati), ".");
        EXPECT_FALSE(lettura.riuscita);
        EXPECT_EQ(lettura.errore, caso.errore);
    }
}

TEST(AvvisoPerdite, CiascunaPerditaColSuoErrore)
{
    const struct {
        Sostituzione esito;
        std::string avviso;
    } casi[] = {
        {{0, 0, 0}, ""},
        {{0, ENOTSUP, 0}, std::string("converti_livello: l.map: sostituito senza l'ACL del vecchio file: ") +
                              std::strerror(ENOTSUP) + "\n"},
        {{0, 0, EDQUOT}, std::string("converti_livello: l.map: sostituito senza gli attributi estesi del vecchio "
                                     "file: ") + std::strerror(EDQUOT) + "\n"},
        // The ACL's error when both are lost.
        {{0, EACCES, EIO}, std::string("converti_livello: l.map: sostituito senza l'ACL e gli attributi estesi del "
                                       "vecchio file: ") + std::strerror(EACCES) + "\n"},
    };
    for (const auto& caso : casi)
        EXPECT_EQ(avviso_perdite("l.map", caso.esito), caso.avviso);
}

}  // namespace
