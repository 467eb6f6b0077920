// SPDX-License-Identifier: GPL-3.0-or-later
// Sessions through a pipe with undo, redo, copy, box, comments and open:
// each session's grid is checked afterwards with blok and a show of every
// row, against a grid built here from rectangles of triplets.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "messaggi_editor.h"
#include "processo.h"
#include "livello/schema.h"
#include "schema_testo.h"

namespace {

namespace fs = std::filesystem;

// Compared as part of the whole of standard error, newline included, so a changed wording in the
// editor has to be changed here too.
const std::string NIENTE_DA_ANNULLARE = "niente da annullare\n";
const std::string NIENTE_DA_RIPRISTINARE = "niente da ripristinare\n";
const std::string COLONNA = "colonna non consentita!\n";

// Rows r1..r2 and columns c1..c2 all holding t.
struct Rettangolo {
    // Both ends are inclusive: {3, 0, 3, 49} is the whole of row 3 and {3, 5, 3, 5} a single cell.
    // Keep r1 <= r2 and c1 <= c2, since a reversed pair covers no cell in schema_di.
    int r1, c1, r2, c2;
    Tripletta t;
};

// Starts from an all-zero grid and paints in list order, so a later rectangle wins where two
// overlap. {0, 0, 0, 49, T123} followed by {0, 0, 0, 1, ...} leaves 1,2,3 only from column 2 on.
// An empty list is the empty grid.
Schema schema_di(const std::vector<Rettangolo>& rettangoli)
{
    Schema schema{};
    for (const Rettangolo& q : rettangoli)
        for (int r = q.r1; r <= q.r2; ++r)
            for (int k = q.c1; k <= q.c2; ++k)
                cella(schema, r, k) = tripletta_in_intero(q.t);
    return schema;
}

// What "blok" and then "show 0" to "show 36" print for the grid, built
// with printf as an oracle of its own.
std::string mostra_tutto(const Schema& schema)
{
    // snprintf cuts anything past 15 characters, so a triplet must fit in that with its commas and
    // bar: "255,255,65535|" takes 14.
    char numero[16];
    // The blok picture comes before the rows because comandi_di_controllo sends the commands in
    // that order; the two functions must change together.
    std::string testo = blok_atteso(schema);
    for (int r = 0; r < RIGHE; ++r) {
        for (int k = 0; k < COLONNE; ++k) {
            const Tripletta t = intero_in_tripletta(cella(schema, r, k));
            std::snprintf(numero, sizeof numero, "%d,%d,%d|", t.a, t.b, t.c);
            testo += numero;
        }
        testo += "\n";
    }
    return testo;
}

// blok goes first so that its prompt still shows the row where the script stopped; verifica looks
// for exactly that prompt. The rows are then named one by one, so the displays do not depend on
// the current row.
std::string comandi_di_controllo()
{
    std::string comandi = "blok\n";
    for (int r = 0; r < RIGHE; ++r)
        comandi += "show " + std::to_string(r) + "\n";
    return comandi;
}

// One script with everything expected of it. The script must end with a newline and back at the
// command prompt: verifica appends its own commands, and an open question or edit would swallow
// the first of them.
struct Sessione {
    const char* nome;
    std::string script;
    std::string messaggi;               // standard error between the banner and the displays
    std::vector<Rettangolo> griglia;    // the grid afterwards
    int riga;                           // the current row afterwards
    // Defaulted so that most table entries can leave it out. Empty means no file at all, so a
    // level.map of zero bytes cannot be described here.
    std::string livello = {};           // level.map before the session, when not empty
};

// Runs the script, the control commands and quit in one editor process, then compares the whole of
// standard error at once. That one comparison covers the messages, their order and every cell, and
// any unexpected extra output fails it too.
void verifica(const Sessione& s, const std::vector<std::string>& argomenti = {EDITOR_LIVELLI})
{
    SCOPED_TRACE(s.nome);
    // A new directory for each session, so a level.map saved by one script cannot raise the
    // overwrite question in the next.
    CartellaTemporanea cartella;
    if (!s.livello.empty())
        scrivi_file(cartella.file("level.map"), s.livello);
    const Esito esito =
        esegui({argomenti, s.script + comandi_di_controllo() + "quit\n", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 255);
    EXPECT_EQ(esito.errori, BANNER + s.messaggi + mostra_tutto(schema_di(s.griglia)));
    // Piped commands are echoed after their prompt on standard output, so finding "input@3> blok"
    // shows that the script left the editor on row 3. On failure the output is printed only as far
    // as the first blok.
    EXPECT_NE(esito.uscita.find("input@" + std::to_string(s.riga) + "> blok\n"), std::string::npos)
        << esito.uscita.substr(0, esito.uscita.find("blok") + 4);
}

const Tripletta T123{1, 2, 3};
// What "fill 4 7" writes: numbers left out of a triplet count as 0.
const Tripletta T7{7, 0, 0};

TEST(Sessioni, OgniModificaSiAnnullaESiRipristina)
{
    // Exactly 50 cells: the first triplet, 48 empty ones that become 0,0,0, and a last one without
    // its closing bar.
    const std::string riga_di_edit = "4,5,6|" + ripeti("|", 48) + "9,9,9";
    // Most commands appear twice, once undone and once redone. For load, the 8 bytes of 7 fill
    // just two cells with 0x07070707, which reads as 7, 7 and 0x0707 = 1799; the rest of row 0
    // keeps 1,2,3. In "three back, two forward" the fourth undo is the one that finds nothing, and
    // the two redos bring back rows 1 and 2 while the current row stays 3.
    const Sessione sessioni[] = {
        {"add, undo", "line 3\nadd 5 1,2,3\nundo\n", "", {}, 3},
        {"add, undo, redo", "line 3\nadd 5 1,2,3\nundo\nredo\n", "", {{3, 5, 3, 5, T123}}, 3},
        {"fill, undo", "fill 3 1,2,3\nundo\n", "", {}, 3},
        {"fill, undo, redo", "fill 3 1,2,3\nundo\nredo\n", "", {{3, 0, 3, 49, T123}}, 3},
        {"edit, undo", "fill 3 1,2,3\nedit 3\n" + riga_di_edit + "\nundo\n", "", {{3, 0, 3, 49, T123}}, 3},
        {"edit, undo, redo", "fill 3 1,2,3\nedit 3\n" + riga_di_edit + "\nundo\nredo\n", "",
         {{3, 1, 3, 48, {0, 0, 0}}, {3, 0, 3, 0, {4, 5, 6}}, {3, 49, 3, 49, {9, 9, 9}}}, 3},
        {"null, undo", "fill 3 1,2,3\nfill 36 7\nnull\nundo\n", "", {{3, 0, 3, 49, T123}, {36, 0, 36, 49, T7}}, 36},
        {"null, undo, redo", "fill 3 1,2,3\nnull\nundo\nredo\n", "", {}, 3},
        {"load, undo", "fill 0 1,2,3\nload\nundo\n", "", {{0, 0, 0, 49, T123}}, 0, std::string(8, '\x07')},
        {"load, undo, redo", "fill 0 1,2,3\nload\nundo\nredo\n", "",
         {{0, 0, 0, 49, T123}, {0, 0, 0, 1, {7, 7, 1799}}}, 0, std::string(8, '\x07')},
        {"copy, undo", "fill 3 1,2,3\ncopy 3 20\nundo\n", "", {{3, 0, 3, 49, T123}}, 20},
        {"copy, undo, redo", "fill 3 1,2,3\ncopy 3 20\nundo\nredo\n", "",
         {{3, 0, 3, 49, T123}, {20, 0, 20, 49, T123}}, 20},
        {"box, undo", "fill 4 7\nbox 2 40 5 45 1,2,3\nundo\n", "", {{4, 0, 4, 49, T7}}, 2},
        {"box, undo, redo", "fill 4 7\nbox 2 40 5 45 1,2,3\nundo\nredo\n", "",
         {{4, 0, 4, 49, T7}, {2, 40, 5, 45, T123}}, 2},
        // Back and forth through three changes, and redo as a change of its own.
        {"three back, two forward", "fill 1 1\nfill 2 2\nfill 3 3\nundo\nundo\nundo\nundo\nredo\nredo\n",
         NIENTE_DA_ANNULLARE, {{1, 0, 1, 49, {1, 0, 0}}, {2, 0, 2, 49, {2, 0, 0}}}, 3},
        {"redo, then undo it", "fill 1 1\nundo\nredo\nundo\n", "", {}, 1},
        {"redo past the last", "fill 1 1\nundo\nredo\nredo\n", NIENTE_DA_RIPRISTINARE, {{1, 0, 1, 49, {1, 0, 0}}}, 1},
        {"nothing to take back or put back", "undo\nredo\n", NIENTE_DA_ANNULLARE + NIENTE_DA_RIPRISTINARE, {}, 1},
        // A new change forgets what redo could put back; displays, moves and save do not.
        {"redo forgotten on a change", "fill 3 1,2,3\nundo\nfill 4 7\nredo\n", NIENTE_DA_RIPRISTINARE,
         {{4, 0, 4, 49, T7}}, 4},
        {"the forgotten change is not undone again", "fill 3 1\nfill 3 2\nundo\nfill 4 7\nundo\nundo\nundo\n",
         NIENTE_DA_ANNULLARE, {}, 4},
        {"redo forgotten on a copy", "fill 3 1,2,3\nfill 5 7\nundo\ncopy 3 6\nredo\n", NIENTE_DA_RIPRISTINARE,
         {{3, 0, 3, 49, T123}, {6, 0, 6, 49, T123}}, 6},
        {"redo kept across show, line, save, blok", "fill 3 1,2,3\nundo\nshow 9\nline 7\nsave\nredo\n",
         riga_di("0,0,0|"), {{3, 0, 3, 49, T123}}, 7},
        // Commands that change nothing are no step.
        {"the same fill twice", "fill 3 1,2,3\nfill 3 1,2,3\nundo\nundo\n", NIENTE_DA_ANNULLARE, {}, 3},
        {"an edit left as it was", "fill 3 1,2,3\nedit 3\n" + ripeti("1,2,3|", 50) + "\nedit 3\n\nundo\nundo\n",
         NIENTE_DA_ANNULLARE, {}, 3},
        {"a failed load", "fill 3 1,2,3\nload\nundo\nundo\n",
         std::string("errore apertura file: ") + std::strerror(ENOENT) + "\n" + NIENTE_DA_ANNULLARE, {}, 3},
        {"a fill without triplet, an add of what is there", "fill 3 1,2,3\nfill 3\nadd 4 1,2,3\nundo\nundo\n",
         MANCA + NIENTE_DA_ANNULLARE, {}, 3},
        {"a copy onto an equal row, a box of what is there",
         "fill 3 1,2,3\nfill 4 1,2,3\ncopy 3 4\nbox 3 0 4 49 1,2,3\nundo\nundo\nredo\n", "",
         {{3, 0, 3, 49, T123}}, 3},
        {"null of an empty grid", "null\nundo\n", NIENTE_DA_ANNULLARE, {}, 1},
        // undo N and redo N move the row; undo and redo keep it.
        {"undo N, redo N", "fill 3 1,2,3\nline 9\nundo 20\nredo 30\nundo\n", "", {}, 30},
        {"undo N refused", "fill 3 1,2,3\nundo 37\n", NON_CONSENTITA, {{3, 0, 3, 49, T123}}, 3},
    };
    for (const Sessione& s : sessioni)
        verifica(s);
}

TEST(Sessioni, CopyEBoxAiBordiESuOgniErrore)
{
    // The last number shows how far a refused command got. box moves to R1 as soon as that is
    // accepted, so a later bad or missing argument leaves row 0, while a bad or missing R1 leaves
    // row 8; a refused copy does not move at all. With reversed corners the row is the first one
    // typed, 36 for "box 36 49 0 0", not the smaller.
    const Sessione sessioni[] = {
        {"copy 0 to 36", "fill 0 1,2,3\ncopy 0 36\n", "", {{0, 0, 0, 49, T123}, {36, 0, 36, 49, T123}}, 36},
        {"copy 36 to 0", "fill 36 1,2,3\ncopy 36 0\n", "", {{0, 0, 0, 49, T123}, {36, 0, 36, 49, T123}}, 0},
        {"copy onto itself is no step", "fill 5 1,2,3\ncopy 5 5\nundo\nundo\n", NIENTE_DA_ANNULLARE, {}, 5},
        {"copy without M", "fill 5 1,2,3\nline 8\ncopy 5\n", NON_CONSENTITA, {{5, 0, 5, 49, T123}}, 8},
        {"copy to 37", "fill 5 1,2,3\nline 8\ncopy 5 37\n", NON_CONSENTITA, {{5, 0, 5, 49, T123}}, 8},
        {"copy to -1", "fill 5 1,2,3\nline 8\ncopy 5 -1\n", NON_CONSENTITA, {{5, 0, 5, 49, T123}}, 8},
        {"copy from 37", "fill 5 1,2,3\nline 8\ncopy 37 5\n", NON_CONSENTITA, {{5, 0, 5, 49, T123}}, 8},
        {"box, one cell at 0,0", "box 0 0 0 0 1,2,3\n", "", {{0, 0, 0, 0, T123}}, 0},
        {"box, one cell at 36,49", "box 36 49 36 49 1,2,3\n", "", {{36, 49, 36, 49, T123}}, 36},
        {"box, the whole grid, corners reversed", "box 36 49 0 0 1,2,3\n", "", {{0, 0, 36, 49, T123}}, 36},
        {"box, other corners reversed", "box 2 45 5 40 7\n", "", {{2, 40, 5, 45, T7}}, 2},
        {"box, a platform, undone", "box 30 40 30 45 7\nundo\n", "", {}, 30},
        {"box without triplet", "line 8\nbox 0 0 36 49\n", MANCA, {}, 0},
        {"box without C2", "line 8\nbox 0 0 36\n", MANCA, {}, 0},
        {"box without R2", "line 8\nbox 0 0\n", MANCA, {}, 0},
        {"box without C1", "line 8\nbox 0\n", MANCA, {}, 0},
        {"box alone", "line 8\nbox\n", MANCA, {}, 8},
        {"box to row 37", "line 8\nbox 0 0 37 49 7\n", NON_CONSENTITA, {}, 0},
        {"box to row -1", "line 8\nbox 0 0 -1 49 7\n", NON_CONSENTITA, {}, 0},
        {"box from row 37", "line 8\nbox 37 0 0 49 7\n", NON_CONSENTITA, {}, 8},
        {"box to column 50", "line 8\nbox 0 0 36 50 7\n", COLONNA, {}, 0},
        {"box from column -1", "line 8\nbox 0 -1 36 49 7\n", COLONNA, {}, 0},
        {"box from column 50", "line 8\nbox 0 50 36 0 7\n", COLONNA, {}, 0},
        {"errors are no step", "fill 2 7\nbox 0 0 36 50 1,1,1\ncopy 2 40\nundo\nundo\n", COLONNA + NON_CONSENTITA + NIENTE_DA_ANNULLARE, {}, 0},
    };
    for (const Sessione& s : sessioni)
        verifica(s);
}

TEST(Sessioni, LeRigheDiCommentoNonFannoNulla)
{
    // A hash starts a comment only as the first thing on the line after blanks. "fill 2 7 # seven"
    // still fills row 2, and "fill#" is an unknown command, which also sends the current row back
    // to 0; comment lines leave the row alone.
    const Sessione sessioni[] = {
        {"comments", "line 5\n# fill 3 1,2,3\n   # show 99\n#\nfill 2 7\n# undo\n", "", {{2, 0, 2, 49, T7}}, 2},
        {"out of the undo history", "fill 2 7\n# a note\nundo\nundo\n", NIENTE_DA_ANNULLARE, {}, 2},
        {"a hash later on the line is no comment", "fill 2 7 # seven\nfill#\n", "comando non riconosciuto\n",
         {{2, 0, 2, 49, T7}}, 0},
    };
    for (const Sessione& s : sessioni)
        verifica(s);
}

TEST(Sessioni, MilleAnnullamentiTornanoAllaPrimaModifica)
{
    // 1,001 changes, each a different value in row 7, then 1,000 undos: the
    // grid after the first change; one more finds nothing.
    std::string script;
    // The third number is i itself, so no fill repeats the one before and each is a step of its
    // own. The first change is 2,0,1.
    for (int i = 1; i <= 1001; ++i)
        script += "fill 7 " + std::to_string(i % 200 + 1) + ",0," + std::to_string(i) + "\n";
    for (int i = 0; i < 1000; ++i)
        script += "undo\n";
    // The history keeps 1,000 steps: with 1,001 changes made, the first can no longer be taken
    // back, so its row stays in the grid.
    verifica({"1,000 back", script, "", {{7, 0, 7, 49, {2, 0, 1}}}, 7});
    verifica({"1,001 back", script + "undo\n", NIENTE_DA_ANNULLARE, {{7, 0, 7, 49, {2, 0, 1}}}, 7});
    // And all the way forward again.
    for (int i = 0; i < 1000; ++i)
        script += "redo\n";
    // The script now holds the 1,001 fills, 1,000 undos and 1,000 redos, without the extra undo
    // tried above. The added redo finds nothing, and the last change is back: 1001 % 200 + 1 = 2,
    // so 2,0,1001.
    verifica({"1,000 forward", script + "redo\n", NIENTE_DA_RIPRISTINARE, {{7, 0, 7, 49, {1001 % 200 + 1, 0, 1001}}}, 7});
}

// What counts as unsaved is whether the grid differs from what was last saved or loaded, not
// whether a command ran since. Undoing past a save therefore leaves work for FILE.hup, and redoing
// it leaves none.
TEST(Sessioni, UnAnnullamentoOltreUnSalvataggioLasciaIlFileHup)
{
    const std::string livello = immagine_come_testo(schema_di({{5, 0, 5, 49, {9, 9, 9}}}));
    // The editor gets no file name here and starts from an empty grid, though level.map exists.
    // That is why save needs its "y", and why undoing the only fill leaves an empty grid that
    // differs from the file.
    const struct {
        const char* nome;
        std::string script;
        std::string hup;  // FILE.hup afterwards; empty: none written
    } casi[] = {
        {"undo past a save", "fill 2 1,2,3\nsave\ny\nundo\n", immagine_come_testo(Schema{})},
        {"undo past a save, then redo", "fill 2 1,2,3\nsave\ny\nundo\nredo\n", ""},
        {"undo across a load", "fill 2 1,2,3\nload\nundo\n",
         immagine_come_testo(schema_di({{2, 0, 2, 49, T123}}))},
        {"undo of a change since the load", "load\nfill 2 1,2,3\nundo\n", ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("level.map"), livello);
        // The signal is sent once "input@4> " shows, that is after the whole script has run. No
        // script may reach row 4 itself, or the signal would come too early.
        Avvio avvio{{EDITOR_LIVELLI}, caso.script + "line 4\n", cartella.percorso(), {}, {SIGHUP, "input@4> "}};
        avvio.limite = std::chrono::seconds(30);
        EXPECT_EQ(esegui(avvio).stato, 128 + SIGHUP);
        if (caso.hup.empty())
            EXPECT_FALSE(fs::exists(cartella.file("level.map.hup")));
        else
            EXPECT_TRUE(contenuto_file(cartella.file("level.map.hup")) == caso.hup);
    }
}

// The level in altro.map: row 5 of 9,9,9.
const std::string ALTRO = immagine_come_testo(schema_di({{5, 0, 5, 49, {9, 9, 9}}}));

// Unlike verifica, takes the caller's directory, so a test can put files there first, look at them
// afterwards and run the editor again on them. No quit is added: the session ends with its input.
Esito sessione(const CartellaTemporanea& cartella, const std::string& script,
               std::vector<std::string> argomenti = {EDITOR_LIVELLI})
{
    return esegui({std::move(argomenti), script, cartella.percorso(), {}});
}

// Standard error after the banner.
std::string messaggi(const Esito& esito)
{
    // substr throws when its start is past the end, so the minimum turns output shorter than the
    // banner into an empty string and a plain failed comparison.
    return esito.errori.substr(std::min(esito.errori.size(), BANNER.size()));
}

TEST(Apri, UnFileEsistenteDiventaIlFileDelLivello)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("altro.map"), ALTRO);
    // Nothing unsaved: no question. The grid is the file's; save and load
    // use it from now on.
    const Esito esito = sessione(cartella, "open altro.map\nshow 5\nfill 6 1,2,3\nsave\ny\nnull\nload\nshow 6\n");
    EXPECT_EQ(esito.uscita.find("modifiche"), std::string::npos) << esito.uscita;
    // The next prompt follows directly and still says row 1: open neither asks anything nor moves
    // the current row.
    EXPECT_NE(esito.uscita.find("input@1> open altro.map\ninput@1> show 5"), std::string::npos);
    // The notice between the two rows comes from save, since altro.map already exists; the "y" in
    // the script answers it. The last row proves that load read altro.map again after null had
    // emptied the grid.
    EXPECT_EQ(messaggi(esito), riga_di("9,9,9|") + GIA_ESISTENTE + riga_di("1,2,3|"));
    EXPECT_EQ(contenuto_file(cartella.file("altro.map")),
              immagine_come_testo(schema_di({{5, 0, 5, 49, {9, 9, 9}}, {6, 0, 6, 49, T123}})));
    EXPECT_FALSE(fs::exists(cartella.file("level.map")));
}

TEST(Apri, FileMancanteOIlleggibile)
{
    CartellaTemporanea cartella;
    // A directory can be opened for reading but not read, which gives the read error EISDIR rather
    // than an error on opening.
    fs::create_directory(cartella.file("cartella.map"));
    // Each empties the grid first: a new level, or one that could not be read.
    const Esito esito = sessione(cartella, "open nuovo.map\nfill 3 1,2,3\nsave\nopen cartella.map\nshow 3\n"
                                           "open manca/x.map\nsave\nopen\n");
    // In script order: nuovo.map is new; the directory fails to read and row 3 shows empty;
    // manca/x.map is reported as new as well, and only its save fails, because the directory manca
    // does not exist; open without a name is refused.
    EXPECT_EQ(messaggi(esito), NUOVO + std::string("errore lettura file: ") + std::strerror(EISDIR) + "\n" +
                                   riga_di("0,0,0|") + NUOVO + "errore apertura file: " +
                                   std::strerror(ENOENT) + "\n" + "bisogna inserire il nome del file!\n");
    // The later opens emptied the grid but left the file saved before them as it was.
    EXPECT_EQ(contenuto_file(cartella.file("nuovo.map")), immagine_come_testo(schema_di({{3, 0, 3, 49, T123}})));
    EXPECT_EQ(esito.uscita.find("modifiche"), std::string::npos);
}

TEST(Apri, ConModificheNonSalvateChiedePrimaEDimenticaLaStoria)
{
    // The first letter decides, in either case, so "Y, sure" and "no" both count. "maybe" is
    // neither and the question is put again, which is why an "n" follows it.
    const struct {
        const char* risposta;
        bool apre;
    } casi[] = {{"y\n", true}, {"Y, sure\n", true}, {"n\n", false}, {"maybe\nn\n", false}, {"no\n", false}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.risposta);
        CartellaTemporanea cartella;
        scrivi_file(cartella.file("altro.map"), ALTRO);
        // The same commands follow either answer. After a yes, undo finds nothing and save stops
        // at the question for altro.map, where the input ends. After a no, undo takes back the
        // fill and save writes a new level.map without asking.
        const Esito esito =
            sessione(cartella, "fill 2 1,2,3\nopen altro.map\n" + std::string(caso.risposta) + "show 2\nshow 5\nundo\nsave\n");
        EXPECT_NE(esito.uscita.find("input@2> open altro.map\n" + DOMANDA_APRI), std::string::npos) << esito.uscita;
        if (caso.apre) {
            // The other level, and nothing to take back.
            EXPECT_EQ(messaggi(esito), riga_di("0,0,0|") + riga_di("9,9,9|") + NIENTE_DA_ANNULLARE +
                                           GIA_ESISTENTE);
            EXPECT_FALSE(fs::exists(cartella.file("level.map")));
        } else {
            // The same grid and file, and the fill still undone.
            EXPECT_EQ(messaggi(esito), riga_di("1,2,3|") + riga_di("0,0,0|"));
            EXPECT_EQ(contenuto_file(cartella.file("level.map")), immagine_come_testo(Schema{}));
        }
        // Holds after a yes too: input that ends at the overwrite question leaves the file
        // untouched.
        EXPECT_EQ(contenuto_file(cartella.file("altro.map")), ALTRO);
    }
}

TEST(FileIniziale, LettoAllAvvio)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("altro.map"), ALTRO);
    fs::create_directory(cartella.file("cartella.map"));
    const struct {
        const char* file;
        std::string messaggi;
    } casi[] = {
        {"altro.map", riga_di("9,9,9|")},
        {"nuovo.map", NUOVO + riga_di("0,0,0|")},
        {"cartella.map", std::string("errore lettura file: ") + std::strerror(EISDIR) + "\n" + riga_di("0,0,0|")},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.file);
        // Loaded is not changed: quit and undo have nothing to say.
        const Esito esito = sessione(cartella, "show 5\nundo\n", {EDITOR_LIVELLI, caso.file});
        // Reading the starting file is no undo step, and neither is failing to read it.
        EXPECT_EQ(messaggi(esito), caso.messaggi + NIENTE_DA_ANNULLARE);
        // The script has no quit; the end of input gives the same status, even when the starting
        // file could not be read.
        EXPECT_EQ(esito.stato, 255);
    }
    // Naming a missing file does not create it; nothing here saved.
    EXPECT_FALSE(fs::exists(cartella.file("nuovo.map")));
}

TEST(Sovrascrivi, LoStessoScriptConOSenzaFile)
{
    CartellaTemporanea cartella;
    const std::string script = "fill 2 1,2,3\nsave\nshow 2\n";
    // Both runs share one directory, so the second finds the livello.map that the first one wrote.
    for (const char* volta : {"first run, no file", "second run, the file there"}) {
        SCOPED_TRACE(volta);
        const Esito esito = sessione(cartella, script, {EDITOR_LIVELLI, "--sovrascrivi", "livello.map"});
        // No question, and the line after save is still a command.
        EXPECT_EQ(esito.uscita.find("vuoi"), std::string::npos) << esito.uscita;
        // Only the end is compared, because the first run also reports a new file. Had save asked
        // its question, "show 2" would have been taken as the answer and this row would be
        // missing.
        EXPECT_TRUE(messaggi(esito).ends_with(riga_di("1,2,3|"))) << esito.errori;
        EXPECT_EQ(contenuto_file(cartella.file("livello.map")), immagine_come_testo(schema_di({{2, 0, 2, 49, T123}})));
    }
    // Without the option, the second run meets the question.
    const Esito esito = sessione(cartella, script, {EDITOR_LIVELLI, "livello.map"});
    EXPECT_NE(esito.uscita.find(DOMANDA_SOVRASCRIVI), std::string::npos);
}

}  // namespace
