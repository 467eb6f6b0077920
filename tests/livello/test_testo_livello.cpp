// SPDX-License-Identifier: GPL-3.0-or-later
// The level as text: its layout, the round trip of every cell value and of
// the objective, and every fault the reader refuses, with its line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "livello/obiettivo.h"
#include "livello/testo_livello.h"

namespace {

// Checks the writer testo_del_livello and the reader leggi_testo_livello against each other and
// against text spelled out by hand. Small helpers split a text into lines, join lines again and
// build runs of cells, so a test can pick one line by index and change it. The fault table mostly
// damages copies of one good text, then expects a refusal with a line number counted from 1 and a
// piece of the message. The header is written out here, so a change to the writer's first line
// makes a test fail.
const std::string INTESTAZIONE = "# livello in testo, versione 1: 37 righe di 50 celle a,b,c\n";

// The text's lines, each without its \n.
std::vector<std::string> righe_di(const std::string& testo)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    // Two \n in a row give an empty line between them, so blank lines keep their place in the
    // count.
    for (std::size_t fine; (fine = testo.find('\n', inizio)) != std::string::npos; inizio = fine + 1)
        righe.push_back(testo.substr(inizio, fine - inizio));
    // A last line without its \n still counts, while a text that ends in \n gets no extra empty
    // line; an empty text gives no lines.
    if (inizio < testo.size())
        righe.push_back(testo.substr(inizio));
    return righe;
}

// Undoes righe_di for a text that ends in \n; the last line gets its \n even if the split text had
// none.
std::string unisci_righe(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\n";
    return testo;
}

// `quante` cells, each after its blank.
std::string celle(const std::string& cella, int quante)
{
    std::string testo;
    for (int i = 0; i < quante; ++i)
        testo += " " + cella;
    return testo;
}

std::string riga_di_celle(const char* numero, const std::string& cella, int quante = 50)
{
    return numero + std::string(":") + celle(cella, quante);
}

TEST(TestoLivello, UnaRigaPerRigaDellaGrigliaConIlSuoNumero)
{
    Schema schema{};
    cella(schema, 0, 0) = tripletta_in_intero({1, 2, 3});
    cella(schema, 36, 49) = -1;  // every bit: the largest a, b and c
    cella(schema, 5, 7) = tripletta_in_intero({0, 0, 65535});
    const std::vector<std::string> righe = righe_di(testo_del_livello(schema, "Raccogli 10 monete"));
    // The header, the objective and 37 rows: with an objective, row r is at index r + 2, so row 5
    // is at 7 and row 36 at 38.
    ASSERT_EQ(righe.size(), 39u);
    EXPECT_EQ(righe[0] + "\n", INTESTAZIONE);
    EXPECT_EQ(righe[1], "obiettivo: Raccogli 10 monete");
    EXPECT_EQ(righe[2], "00: 1,2,3" + celle("0,0,0", 49));
    // 7 cells before column 7, the cell itself and 42 after it make the 50 of a row.
    EXPECT_EQ(righe[7], "05:" + celle("0,0,0", 7) + " 0,0,65535" + celle("0,0,0", 42));
    EXPECT_EQ(righe[38], riga_di_celle("36", "0,0,0", 49) + " 255,255,65535");
    // No objective, no line for it.
    EXPECT_EQ(righe_di(testo_del_livello(Schema{}, ""))[1], riga_di_celle("00", "0,0,0"));
}

// Level bytes to text and back: the same bytes, whatever the cells and the
// objective (as the level file holds it, blanks at either end included).
TEST(TestoLivello, IlGiroDiRitornoDaGliStessiByte)
{
    // The fixed seed repeats the same cells on every run, so a failing round can be run again.
    std::mt19937 caso(34);
    // Some of these look like the text's own syntax, an objective line or a row, and must come
    // back as plain words. The 1000 bytes are the longest objective accepted: the fault table has
    // 1001 refused.
    const std::vector<std::string> obiettivi = {
        "", "Raccogli 10 monete", "  due blank davanti e dietro  ", "tab\tdentro", "è dura \xF0\x9F\x8F\x86",
        "obiettivo: sembra una riga", std::string(1000, 'x'), "00: 1,2,3",
    };
    for (int giro = 0; giro < 20; ++giro) {
        Schema schema{};
        for (std::int32_t& c : schema.celle)
            c = giro == 0 ? INT32_MIN : giro == 1 ? -1 : static_cast<std::int32_t>(caso());
        // The 8 objectives come round again: round 9 takes index 1 once more, this time with
        // random cells instead of -1.
        const std::string obiettivo = obiettivi[static_cast<std::size_t>(giro) % obiettivi.size()];
        const std::string byte = byte_del_livello(schema, obiettivo);
        const LetturaTesto letto = leggi_testo_livello(testo_del_livello(schema, obiettivo));
        // A refused text ends the test here, with the reader's own line and message, before its
        // result is compared.
        ASSERT_TRUE(letto.riuscita) << "round " << giro << ": line " << letto.riga << ": " << letto.errore;
        EXPECT_EQ(byte_del_livello(letto.schema, letto.obiettivo), byte) << "round " << giro;
    }
}

TEST(TestoLivello, BlankInPiuEUltimaRigaSenzaACapoPassano)
{
    Schema schema{};
    cella(schema, 3, 4) = tripletta_in_intero({9, 8, 7});
    std::vector<std::string> righe = righe_di(testo_del_livello(schema, ""));
    // Without an objective row 3 is at index 4. substr(1) drops the first cell's blank, so the tab
    // alone parts it from the colon; 4 + 1 + 45 cells still make 50.
    righe[4] = "  03:\t" + celle("0,0,0", 4).substr(1) + "   9,8,7" + celle("0,0,0", 45) + "  ";
    std::string testo = unisci_righe(righe);
    // Takes away the \n that unisci_righe put after the last row.
    testo.pop_back();
    const LetturaTesto letto = leggi_testo_livello(testo);
    ASSERT_TRUE(letto.riuscita) << letto.riga << ": " << letto.errore;
    EXPECT_EQ(letto.schema.celle, schema.celle);
}

// Each fault of a good text: the line it is on and what the message says.
TEST(TestoLivello, OgniDifettoERifiutatoConLaSuaRiga)
{
    const std::string buono = testo_del_livello(Schema{}, "");
    const std::vector<std::string> righe = righe_di(buono);
    // Works on a copy, as the two helpers below do, so no case sees another's damage.
    const auto con_riga = [&](std::size_t indice, const std::string& nuova) {
        std::vector<std::string> r = righe;
        r[indice] = nuova;
        return unisci_righe(r);
    };
    const auto senza_riga = [&](std::size_t indice) {
        std::vector<std::string> r = righe;
        r.erase(r.begin() + static_cast<std::ptrdiff_t>(indice));
        return unisci_righe(r);
    };
    const auto con_obiettivo = [&](const std::string& riga) {
        std::vector<std::string> r = righe;
        r.insert(r.begin() + 1, riga);
        return unisci_righe(r);
    };
    // Lacks its first blank because the cases write it themselves after the prefix; the 49 cells
    // below keep theirs, as they follow a first cell written by hand.
    const std::string cinquanta = celle("0,0,0", 50).substr(1);
    const std::string quarantanove = celle("0,0,0", 49);
    // Byte positions in the objective messages count from 1 over the whole line: "obiettivo: "
    // takes 11, so after "caff" the bad byte is the 16th. The NUL case passes its length, 14,
    // because a string built from the bare literal would end at the NUL.
    const struct {
        const char* caso;
        std::string testo;
        std::size_t riga;
        // Only a part of the message, searched for as it stands; for the huge number it holds just
        // twelve nines, fewer than the input has.
        std::string errore;
    } casi[] = {
        {"empty file", "", 1, "file vuoto: non è un livello in testo"},
        {"a level's bytes", std::string(7400, '\0'), 1, "non è un livello in testo: la prima riga non è \"#"},
        {"another header", con_riga(0, "# livello in testo, versione 2: 37 righe di 50 celle a,b,c"), 1,
         "la prima riga non è"},
        {"CRLF line ends", [&] {
             std::string t;
             for (const std::string& r : righe)
                 t += r + "\r\n";
             return t;
         }(), 1, "la prima riga non è"},
        {"a row missing", senza_riga(10), 11, "attesa la riga 9, trovata la 10"},
        {"rows swapped", [&] {
             std::vector<std::string> r = righe;
             std::swap(r[3], r[4]);
             return unisci_righe(r);
         }(), 4, "attesa la riga 2, trovata la 3"},
        {"the last row missing", senza_riga(37), 38, "il testo finisce prima della riga 36"},
        {"header alone", INTESTAZIONE, 2, "il testo finisce prima della riga 0"},
        {"a row after the last", buono + riga_di_celle("37", "0,0,0") + "\n", 39, "dopo la riga 36 il livello è finito"},
        {"an empty line at the end", buono + "\n", 39, "dopo la riga 36 il livello è finito"},
        {"an empty line inside", con_riga(5, ""), 6, "riga vuota: attesa la riga 4"},
        {"no colon", con_riga(3, "02 " + cinquanta), 4, "attesa la riga 2, che comincia con il suo numero"},
        {"no number", con_riga(3, ": " + cinquanta), 4, "attesa la riga 2, che comincia con il suo numero"},
        {"signed number", con_riga(3, "+2: " + cinquanta), 4, "attesa la riga 2, che comincia con il suo numero"},
        {"49 cells", con_riga(1, riga_di_celle("00", "0,0,0", 49)), 2, "la riga 0 ha 49 celle, ne servono 50"},
        {"51 cells", con_riga(1, riga_di_celle("00", "0,0,0", 51)), 2, "la riga 0 ha più di 50 celle"},
        {"no cells", con_riga(1, "00:"), 2, "la riga 0 ha 0 celle, ne servono 50"},
        {"two components", con_riga(1, "00: 0,0" + quarantanove), 2, "colonna 0: \"0,0\" non è una tripletta a,b,c"},
        {"four components", con_riga(1, "00: 0,0,0,0" + quarantanove), 2,
         "colonna 0: \"0,0,0,0\" non è una tripletta a,b,c"},
        {"an empty component", con_riga(1, "00: 0,,0" + quarantanove), 2, "\"0,,0\" non è una tripletta"},
        {"a letter", con_riga(1, "00:" + celle("0,0,0", 7) + " 0,x,0" + celle("0,0,0", 42)), 2,
         "colonna 7: \"0,x,0\" non è una tripletta a,b,c"},
        {"a negative component", con_riga(1, "00: -1,0,0" + quarantanove), 2, "\"-1,0,0\" non è una tripletta"},
        {"a past 255", con_riga(1, "00: 256,0,0" + quarantanove), 2, "colonna 0: a 256 oltre 255"},
        {"b past 255", con_riga(7, "06:" + celle("0,0,0", 7) + " 0,300,0" + celle("0,0,0", 42)),
         8, "colonna 7: b 300 oltre 255"},
        {"c past 65535", con_riga(1, "00: 0,0,65536" + quarantanove), 2, "colonna 0: c 65536 oltre 65535"},
        {"a huge number", con_riga(1, "00: 0,0,99999999999999999999" + quarantanove), 2,
         "colonna 0: c 999999999999 oltre 65535"},
        {"objective empty", con_obiettivo("obiettivo: "), 2, "obiettivo vuoto"},
        {"objective without its blank", con_obiettivo("obiettivo:vinci"), 2, "dopo \"obiettivo:\" serve uno spazio"},
        {"objective too long", con_obiettivo("obiettivo: " + std::string(1001, 'x')), 2,
         "obiettivo non accettato: più di 1000 byte"},
        {"objective not UTF-8", con_obiettivo("obiettivo: caff\xE8"), 2,
         "obiettivo non accettato: testo non UTF-8 al byte 16 della riga"},
        {"objective with a NUL", con_obiettivo(std::string("obiettivo: a\0b", 14)), 2,
         "obiettivo non accettato: un byte NUL al byte 13 della riga"},
        {"objective with a CR", con_obiettivo("obiettivo: fine\r"), 2, "obiettivo non accettato: un a capo"},
        {"objective after the rows", [&] {
             std::vector<std::string> r = righe;
             r.insert(r.begin() + 5, "obiettivo: tardi");
             return unisci_righe(r);
         }(), 6, "l'obiettivo va sulla seconda riga, prima della griglia"},
        {"two objectives", [&] {
             std::vector<std::string> r = righe;
             r.insert(r.begin() + 1, "obiettivo: uno");
             r.insert(r.begin() + 2, "obiettivo: due");
             return unisci_righe(r);
         }(), 3, "l'obiettivo va sulla seconda riga"},
    };
    for (const auto& caso : casi) {
        const LetturaTesto letto = leggi_testo_livello(caso.testo);
        // EXPECT rather than ASSERT, so one wrong case does not hide those after it.
        EXPECT_FALSE(letto.riuscita) << caso.caso;
        EXPECT_EQ(letto.riga, caso.riga) << caso.caso << ": " << letto.errore;
        EXPECT_NE(letto.errore.find(caso.errore), std::string::npos) << caso.caso << ": " << letto.errore;
    }
}

}  // namespace
