// SPDX-License-Identifier: GPL-3.0-or-later
// The interpreter and the editing and display commands, called directly on a
// grid with standard error captured byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comandi.h"
#include "ingresso.h"
#include "interprete.h"
#include "messaggi_editor.h"
#include "schema_testo.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// What one command leaves behind: the row number it returns, which becomes the current row, and
// the bytes it wrote to standard error.
struct Risposta {
    int riga;
    std::string errori;
};

Risposta esegui(const std::string& linea, Editor& editor, int riga_corrente)
{
    // The capture must open before the command and close after it. Since quit ends the process,
    // the quit test calls esegui_comando directly instead of coming through here.
    CaptureStderr();
    const int riga = esegui_comando(editor, linea, riga_corrente);
    return {riga, GetCapturedStderr()};
}

// Text of a row whose cells are all 0, which a value-initialised Editor shows for any row and
// which therefore also proves a row untouched.
const std::string FRESCA = riga_di("0,0,0|");

TEST(Interprete, RigaCorrenteDopoOgniEsito)
{
    // Each case gives the row before and after. An unknown word resets the row to 0, while a
    // number outside 0 to 36 is refused and leaves the row alone. The number is tested before the
    // word: "foo" gives 0, but "foo 99" stays at 5 with NON_CONSENTITA. 4294967297 is 2^32 + 1 and
    // would pass as row 1 if cut to 32 bits. A non-numeric argument counts as 0, as in "show abc".
    // The number after add is a column, so the row stays; fill moves to its row even when the
    // values are missing.
    const struct {
        const char* linea;
        int prima;
        int dopo;
        std::string errori;
    } casi[] = {
        {"foo", 5, 0, NON_RICONOSCIUTO},
        // story's word after it is text, not N: no row test, and the row stays.
        {"story", 5, 5, "nessun obiettivo\n"},
        {"nostory 99", 5, 5, "nessun obiettivo\n"},
        {"Story", 5, 0, NON_RICONOSCIUTO},
        {"storia", 5, 0, NON_RICONOSCIUTO},
        {"HELP", 5, 0, NON_RICONOSCIUTO},
        {"Quit", 5, 0, NON_RICONOSCIUTO},
        {"quit\t", 5, 0, NON_RICONOSCIUTO},
        {" help", 5, 0, NON_RICONOSCIUTO},
        {"helpme", 5, 0, NON_RICONOSCIUTO},
        {"-1", 5, 0, NON_RICONOSCIUTO},
        {" 3 show", 5, 0, NON_RICONOSCIUTO},
        {"help", 5, 1, AIUTO},
        {"help 7", 5, 1, AIUTO},
        {"help\t7", 5, 0, NON_RICONOSCIUTO},  // "help\t7" is one word
        {"quit 99", 5, 5, NON_CONSENTITA},
        {"foo 99", 5, 5, NON_CONSENTITA},
        {"help -1", 5, 5, NON_CONSENTITA},
        {"quit -1", 5, 5, NON_CONSENTITA},
        {"show 37", 5, 5, NON_CONSENTITA},
        {"show -1", 5, 5, NON_CONSENTITA},
        {"show 4294967297", 5, 5, NON_CONSENTITA},
        {"show 36", 5, 36, FRESCA},
        {"show abc", 5, 0, FRESCA},
        {"show", 5, 5, FRESCA},
        {"line 12", 5, 12, ""},
        {"line", 5, 5, ""},
        {"line 0", 5, 0, ""},
        {"   ", 5, 5, ""},
        {"add 5", 5, 5, MANCA},
        {"add 1,2,3", 5, 5, MANCA},
        {"add", 5, 5, MANCA},
        {"add 40 1,2,3", 5, 5, NON_CONSENTITA},
        {"add 36 1,2,3", 5, 5, ""},
        {"fill 4", 5, 4, MANCA},
        {"fill", 5, 5, MANCA},
        {"fill 3 7,0,0", 5, 3, ""},
    };
    for (const auto& caso : casi) {
        // A new editor for each case keeps the cells written by add and fill out of the later show
        // results.
        Editor e{};
        const Risposta r = esegui(caso.linea, e, caso.prima);
        EXPECT_EQ(r.riga, caso.dopo) << '"' << caso.linea << '"';
        EXPECT_EQ(r.errori, caso.errori) << '"' << caso.linea << '"';
    }
}

TEST(Interprete, QuitTerminaConStato255)
{
    Editor e{};
    // EXPECT_EXIT runs the statement in a child process, so the exit doesn't stop the test run.
    // Surrounding blanks and a valid row number don't prevent quitting.
    EXPECT_EXIT(esegui_comando(e, "quit", 1), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(esegui_comando(e, "  quit  ", 1), testing::ExitedWithCode(255), "");
    EXPECT_EXIT(esegui_comando(e, "quit 36", 1), testing::ExitedWithCode(255), "");
}

TEST(Modifica, AddScriveUnaColonnaDellaRigaCorrente)
{
    Editor e{};
    const Schema& schema = e.mappa.schema;
    esegui("add 5 1,2,3", e, 3);
    // The three components are packed from the low end: 1 + 2*256 + 3*65536 = 197121.
    EXPECT_EQ(cella(schema, 3, 5), 197121);
    const std::string atteso = ripeti("0,0,0|", 5) + "1,2,3|" + ripeti("0,0,0|", 44) + "\n";
    EXPECT_EQ(esegui("show", e, 3).errori, atteso);

    esegui("add 6 7", e, 3);  // missing components are 0
    EXPECT_EQ(cella(schema, 3, 6), 7);
    // Both columns are refused although a row holds 50 cells, because add applies the same limit
    // of 36 as for rows. The count below would exceed 2 if either had written.
    esegui("add 37 1,2,3", e, 3);
    esegui("add 40 1,2,3", e, 3);
    int cambiate = 0;
    for (std::int32_t c : schema.celle)
        cambiate += c != 0;
    EXPECT_EQ(cambiate, 2);
}

TEST(Modifica, FillRiempieLaRigaConUnSoloValore)
{
    // Components are added up at their weights without clamping, so an oversized one carries: 300
    // = 1*256 + 44 shows as 44,1,0. A first component of -1 sets all 32 bits, and the third part
    // is shown from the upper 16, hence 65535. Leading commas are skipped and a fourth number is
    // ignored.
    const struct {
        const char* linea;
        int riga;
        std::string gruppo;
    } casi[] = {
        {"fill 3 7,0,0", 3, "7,0,0|"},
        {"fill 2 1,2,3,4", 2, "1,2,3|"},
        {"fill 2 300,0,0", 2, "44,1,0|"},
        {"fill 0 -1,0,0", 0, "255,255,65535|"},
        {"fill 5 ,7,8,9", 5, "7,8,9|"},
        {"fill 6 1,2", 6, "1,2,0|"},
        {"fill 7 ,,", 7, "0,0,0|"},
    };
    for (const auto& caso : casi) {
        Editor e{};
        const Schema& schema = e.mappa.schema;
        esegui(caso.linea, e, 1);
        EXPECT_EQ(testo_riga(schema, caso.riga), riga_di(caso.gruppo)) << caso.linea;
        // Neighbouring rows stay untouched.
        EXPECT_EQ(testo_riga(schema, caso.riga + 1), FRESCA) << caso.linea;
    }
}

TEST(Modifica, EditLeggeIGruppiSeparatiDaBarre)
{
    // A nonzero background tells cells left alone from cells written as 0. Each "7,7,7|" takes 6
    // characters, so substr(12) drops two groups and substr(18) three.
    const std::string sette = riga_di("7,7,7|");
    // An empty group between bars still uses up a cell, whereas repeated commas inside a group
    // collapse: "2,,5" gives 2,5,0. Cells beyond the last group keep their old value.
    const struct {
        std::string testo;
        std::string riga;  // show's text of the row afterwards
    } casi[] = {
        {"1,2,3|4,5,6", "1,2,3|4,5,6|" + sette.substr(12)},
        {"1,2,3|4,5,6|", "1,2,3|4,5,6|" + sette.substr(12)},  // nothing after the last bar
        {"|9||", "0,0,0|9,0,0|0,0,0|" + sette.substr(18)},     // empty groups are 0,0,0
        {"1|2,,5| 3, 4", "1,0,0|2,5,0|3,4,0|" + sette.substr(18)},
        {ripeti("1,2,3|", 50), riga_di("1,2,3|")},
        {ripeti("1,2,3|", 50) + "9,9,9|9", riga_di("1,2,3|")},  // past the 50th
        {ripeti("|", 49) + "5", ripeti("0,0,0|", 49) + "5,0,0|\n"},
        {"", sette},  // an empty line changes nothing
    };
    for (const auto& caso : casi) {
        Editor e{};
        Schema& schema = e.mappa.schema;
        esegui("fill 4 7,7,7", e, 1);
        // Called directly, so the parser is tested without queueing an input line for the edit
        // prompt.
        scrivi_gruppi(caso.testo, schema, 4);
        EXPECT_EQ(testo_riga(schema, 4), caso.riga) << '"' << caso.testo << '"';
        EXPECT_EQ(testo_riga(schema, 3), FRESCA);
        EXPECT_EQ(testo_riga(schema, 5), FRESCA);
    }
}

TEST(Modifica, EditENullPortanoLaRigaCorrenteAN)
{
    Editor e{};
    const Schema& schema = e.mappa.schema;
    esegui("fill 0 1,2,3", e, 1);
    esegui("fill 36 1,2,3", e, 1);
    // The edit prompt takes the line waiting in front of the input.
    accoda_ingresso(e.ingresso, "4,5,6\n");
    Risposta r = esegui("edit 36", e, 2);
    EXPECT_EQ(r.riga, 36);
    EXPECT_EQ(r.errori, "");
    // Only the first cell is replaced, as the line held a single group; the other 49 keep the
    // value from fill.
    EXPECT_EQ(testo_riga(schema, 36), "4,5,6|" + ripeti("1,2,3|", 49) + "\n");
    EXPECT_EQ(esegui("edit 37", e, 5).errori, NON_CONSENTITA);

    // Without a number null keeps the current row, yet it clears the whole grid, including rows 0
    // and 36 filled above.
    r = esegui("null", e, 7);
    EXPECT_EQ(r.riga, 7);
    EXPECT_EQ(r.errori, "");
    for (std::int32_t c : schema.celle)
        ASSERT_EQ(c, 0);
    esegui("fill 1 1,0,0", e, 1);
    // A refused number leaves the row at 3. The accepted 12 below only selects the new current
    // row: row 1 is cleared as well.
    EXPECT_EQ(esegui("null 40", e, 3).riga, 3);
    EXPECT_EQ(esegui("null 12", e, 3).riga, 12);
    EXPECT_EQ(testo_riga(schema, 1), FRESCA);
}

TEST(Visualizzazione, BlokSuSchemaNuovo)
{
    Editor e{};
    const Schema& schema = e.mappa.schema;
    const Risposta r = esegui("blok 9", e, 1);
    EXPECT_EQ(r.riga, 9);
    EXPECT_EQ(r.errori, blok_atteso(schema));
}

TEST(Visualizzazione, BlokMostraIlValoreDiBloccoEdeLargo154)
{
    Editor e{};
    // Only the first component appears in blok, so the 9s here and the 1s in the next command must
    // not show up.
    esegui("fill 36 255,9,9", e, 1);
    esegui("add 0 7,1,1", e, 2);
    esegui("add 1 100,0,0", e, 2);
    const std::string testo = esegui("blok", e, 1).errori;

    std::vector<std::string> righe;
    std::size_t inizio = 0;
    // Text after the last newline would be dropped, so reaching 39 lines also proves that the
    // final row ends with one.
    for (std::size_t fine; (fine = testo.find('\n', inizio)) != std::string::npos; inizio = fine + 1)
        righe.push_back(testo.substr(inizio, fine - inizio));
    ASSERT_EQ(righe.size(), 39u);  // header, empty line, 37 rows
    EXPECT_EQ(righe[1], "");
    for (std::size_t i = 0; i < righe.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(righe[i].size(), 154u) << "line " << i;
        }
    }
    // Row n is at index n + 2, after the header and the empty line. Values are right-aligned in 3
    // characters, so 7 and 100 join as "  7100".
    EXPECT_EQ(righe[4].substr(0, 10), " 2:   7100");
    EXPECT_EQ(righe[38], "36: " + ripeti("255", 50));  // three digits touch
}

}  // namespace
