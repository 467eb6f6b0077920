// SPDX-License-Identifier: GPL-3.0-or-later
// converti_livello and the level as text: both ways byte for byte, the
// text on standard output as git asks for it, and bad texts and files that
// are no level refused with nothing written.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "livello/obiettivo.h"
#include "livello/testo_livello.h"
#include "processo.h"
#include "schema_testo.h"

namespace {

// Runs the program on the given arguments, with the test's own temporary directory passed to
// esegui, so that tests can use bare names such as l.map and find the same bare names in the
// messages. The arguments are taken by value because the program's path has to be put in front of
// them.
Esito converti(const CartellaTemporanea& cartella, std::vector<std::string> argomenti)
{
    argomenti.insert(argomenti.begin(), CONVERTI_LIVELLO);
    return esegui({argomenti, "", cartella.percorso(), {}});
}

// The level files of the round trip: edge values in every byte, random
// cells, objectives a map of Tiled could not hold, a file shorter than a grid.
std::vector<std::string> file_di_prova()
{
    // The ten values repeat over all the cells. Pairs such as 255 and 256, or 65535 and 65536, sit
    // on either side of a byte boundary, where a wrong shift or a lost sign would show.
    Schema limiti{};
    const std::int32_t valori[] = {0, 1, -1, INT_MIN, INT_MAX, 255, 256, 65535, 65536, 0x00FF00FF};
    for (std::size_t i = 0; i < CELLE; ++i)
        limiti.celle[i] = valori[i % std::size(valori)];
    // The seed is fixed, so every run tests the same cells and a failure can be reproduced.
    std::mt19937 caso(34);
    Schema casuale{};
    for (std::int32_t& c : casuale.celle)
        c = static_cast<std::int32_t>(caso());
    // The objectives cover an empty one, a four-byte UTF-8 character, 1000 bytes that fill the
    // file up to its 8400-byte limit (7400 of grid plus 1000), and a control character and a tab
    // between outer spaces that trimming would lose.
    return {byte_del_livello(limiti, ""), byte_del_livello(casuale, "Raccogli 10 monete \xF0\x9F\x8F\x86"),
            byte_del_livello(casuale, std::string(1000, 'z')), byte_del_livello(limiti, " a\x01\tb "),
            byte_del_livello(Schema{}, "")};
}

TEST(ConvertiTesto, AndataERitornoByteperByteEGliStessiByteDiTesto)
{
    CartellaTemporanea cartella;
    for (const std::string& livello : file_di_prova()) {
        scrivi_file(cartella.file("l.map"), livello);
        const Esito andata = converti(cartella, {"l.map", "l.txt"});
        // The steps after this need l.txt, so a failure here ends the test instead of comparing a
        // missing or stale file from the previous level.
        ASSERT_EQ(andata.stato, 0) << andata.errori;
        EXPECT_EQ(andata.errori, "");
        const std::string testo = contenuto_file(cartella.file("l.txt"));
        EXPECT_TRUE(testo.starts_with(std::string(INTESTAZIONE_TESTO) + "\n")) << testo.substr(0, 80);
        const Esito ritorno = converti(cartella, {"l.txt", "r.map"});
        ASSERT_EQ(ritorno.stato, 0) << ritorno.errori;
        // Comparing whole files, not parsed levels, also catches changes in bytes that a reader
        // would ignore.
        EXPECT_EQ(contenuto_file(cartella.file("r.map")), livello);
        // git's textconv: the same text, on standard output, nothing else.
        const Esito testo_git = converti(cartella, {"--testo", "l.map"});
        EXPECT_EQ(testo_git.stato, 0);
        EXPECT_EQ(testo_git.uscita, testo);
        EXPECT_EQ(testo_git.errori, "");
    }
}

TEST(ConvertiTesto, UnTestoSbagliatoNonScriveNullaENominaLaRiga)
{
    CartellaTemporanea cartella;
    // The old level carries its own objective, so its bytes differ from those of an empty level
    // and any overwriting of l.map is noticed.
    const std::string vecchio = byte_del_livello(Schema{}, "il vecchio");
    scrivi_file(cartella.file("l.map"), vecchio);
    std::string testo = testo_del_livello(Schema{}, "");
    // Row 6 is line 8: its cell in column 7 gets a b past 255.
    const std::size_t riga6 = testo.find("\n06:") + 4;
    // In an empty level each cell takes six characters, a separator and 0,0,0. Columns count from
    // 0, so 7 * 6 skips columns 0 to 6 and the 1 skips the separator before column 7. The
    // assertion below stops the test if that layout changes.
    const std::size_t colonna7 = riga6 + 7 * 6 + 1;
    ASSERT_EQ(testo.substr(colonna7, 5), "0,0,0");
    testo.replace(colonna7, 5, "0,300,0");
    scrivi_file(cartella.file("l.txt"), testo);
    const Esito esito = converti(cartella, {"l.txt", "l.map"});
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, "converti_livello: l.txt:8: colonna 7: b 300 oltre 255\n");
    EXPECT_EQ(contenuto_file(cartella.file("l.map")), vecchio);
    // The two entries are l.map and l.txt, both written by the test itself.
    EXPECT_EQ(cartella.voci(), 2);  // no temporary file left beside

    // A text much longer than any level's is not read whole.
    scrivi_file(cartella.file("grande.txt"), std::string(INTESTAZIONE_TESTO) + "\n" + std::string(TESTO_MASSIMO, ' '));
    const Esito grande = converti(cartella, {"grande.txt", "l.map"});
    EXPECT_EQ(grande.stato, 1);
    EXPECT_EQ(grande.errori, "converti_livello: grande.txt: più di 1048576 byte: non è un livello in testo\n");
    EXPECT_EQ(contenuto_file(cartella.file("l.map")), vecchio);
}

TEST(ConvertiTesto, UnFileCheNonELivelloRifiutatoDaTestoComeDaRigoroso)
{
    CartellaTemporanea cartella;
    const std::string griglia = immagine_come_testo(Schema{});
    // Each reason is kept bare because the strict refusal puts it after a colon and the tolerant
    // warning puts it in brackets.
    const struct {
        const char* caso;
        std::string file;
        std::string perche;
    } casi[] = {
        {"8401 bytes", griglia + std::string(1001, 'x'), "più di 8400 byte"},
        {"a line end", griglia + "meta\n", "dopo la griglia un a capo al byte 7404"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        scrivi_file(cartella.file("l.map"), caso.file);
        const std::string rifiuto = "converti_livello: l.map: non sembra un livello: " + caso.perche + "\n";
        const Esito testo = converti(cartella, {"--testo", "l.map"});
        EXPECT_EQ(testo.stato, 1);
        EXPECT_EQ(testo.uscita, "");
        EXPECT_EQ(testo.errori, rifiuto);
        const Esito rigoroso = converti(cartella, {"--rigoroso", "l.map", "l.txt"});
        EXPECT_EQ(rigoroso.stato, 1);
        EXPECT_EQ(rigoroso.errori, rifiuto);
        // Only l.map may be there: the strict run must not have created l.txt.
        EXPECT_EQ(cartella.voci(), 1);
        // Not strictly: the grid alone, said.
        const Esito esito = converti(cartella, {"l.map", "l.txt"});
        EXPECT_EQ(esito.stato, 0);
        EXPECT_EQ(esito.errori, "converti_livello: l.map: non sembra un livello (" + caso.perche +
                                    "): letti solo i primi 7400 byte\n");
        // The bytes after the grid are dropped, so the text is that of the same level with an
        // empty objective.
        EXPECT_EQ(contenuto_file(cartella.file("l.txt")), testo_del_livello(Schema{}, ""));
        // Without this, the next case would start with l.txt in place and its count of one entry
        // would fail.
        std::remove(cartella.file("l.txt").c_str());
    }
    const Esito manca = converti(cartella, {"--testo", "manca.map"});
    EXPECT_EQ(manca.stato, 1);
    EXPECT_EQ(manca.uscita, "");
    EXPECT_EQ(manca.errori, std::string("converti_livello: impossibile leggere manca.map: ") + std::strerror(ENOENT) +
                                "\n");
}

TEST(ConvertiTesto, LeRigheDiComandoSbagliate)
{
    CartellaTemporanea cartella;
    // The help text is kept because the checks below expect the same usage, word for word, after
    // each error.
    const Esito aiuto = converti(cartella, {"--help"});
    EXPECT_NE(aiuto.uscita.find("\n       converti_livello --testo LIVELLO\n"), std::string::npos) << aiuto.uscita;
    // What was wrong first, then the usage.
    const std::string altrove = "IN.map OUT.tmx, IN.tmx OUT.map, IN.map OUT.txt o IN.txt OUT.map, non ";
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{"--testo"}, "l'opzione '--testo' richiede un argomento"},
        {{"--testo", ""}, "l'opzione '--testo' richiede un livello, non un nome vuoto"},
        {{"--testo", "a.map", "b.txt"}, "l'opzione '--testo' va data da sola con il suo LIVELLO"},
        {{"--rigoroso", "--testo", "a.map"}, "l'opzione '--testo' va data da sola con il suo LIVELLO"},
        {{"a.txt", "b.txt"}, altrove + "'a.txt' 'b.txt'"},
        {{"a.txt", "b.tmx"}, altrove + "'a.txt' 'b.tmx'"},
        {{"a.tmx", "b.txt"}, altrove + "'a.tmx' 'b.txt'"},
        {{"--tessere", "t", "a.map", "b.txt"}, "l'opzione '--tessere' vale solo da un livello a una mappa"},
        {{"--tessere", "t", "a.txt", "b.map"}, "l'opzione '--tessere' vale solo da un livello a una mappa"},
    };
    // None of the named files exist, so the exact message also shows that the command line is
    // judged before any file is opened.
    for (const auto& [parole, sbaglio] : sbagliati) {
        const Esito esito = converti(cartella, parole);
        EXPECT_EQ(esito.stato, 1) << sbaglio;
        EXPECT_EQ(esito.errori, "converti_livello: " + sbaglio + "\n" + aiuto.uscita);
        EXPECT_EQ(esito.uscita, "");
    }
    EXPECT_EQ(cartella.voci(), 0);
}

}  // namespace
