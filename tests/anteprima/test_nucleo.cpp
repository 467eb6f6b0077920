// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's logic without a window: its command line, the title in
// each state of the mouse and of the file, and the picture drawn again and
// again into the same screen, as --segui does, under SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <string>
#include <vector>

#include "confronto.h"
#include "disegno.h"
#include "griglia.h"
#include "opzioni.h"
#include "pixel.h"
#include "livello/schema.h"
#include "livello/tavolozza.h"
#include "titolo.h"
#include "vidaux.h"

namespace {

// Builds a level from the listed cells alone, each given as a row and column pair with its three
// values. A position listed twice keeps the later value, since the cells are written in order.
Schema con_celle(std::initializer_list<std::pair<std::pair<int, int>, Tripletta>> celle)
{
    // The braces zero the whole level, so a cell not listed reads as 0,0,0. The tests lean on this
    // both for the title of an empty tile and for the background colour.
    Schema schema{};
    for (const auto& [dove, valore] : celle)
        cella(schema, dove.first, dove.second) = tripletta_in_intero(valore);
    return schema;
}

// What each command line asks for, in the order the words come.
TEST(Opzioni, OgniRigaDiComando)
{
    // The rows fix how words compete. The last of two files wins, and the word after --bmp is its
    // argument even when it starts with a dash. Help, version or an unknown word settles the
    // outcome where it stands, so "-x --help" is an error but "--help -x" is help. The clash of
    // --segui with --bmp must wait for the whole line, because a later --version still wins over
    // it.
    const struct {
        std::vector<const char*> parole;
        Richiesta richiesta;
        const char* file;  // when shown
        const char* bmp;
        bool segui, griglia;
        std::string sbaglio = {};  // what was wrong, for SBAGLIATA
    } casi[] = {
        {{}, Richiesta::MOSTRA, "level.map", nullptr, false, false},
        {{"a.map", "b.map"}, Richiesta::MOSTRA, "b.map", nullptr, false, false},
        {{"--griglia", "a.map", "--segui"}, Richiesta::MOSTRA, "a.map", nullptr, true, true},
        {{"--bmp", "-x.bmp", "a.map"}, Richiesta::MOSTRA, "a.map", "-x.bmp", false, false},
        {{"--bmp"}, Richiesta::SBAGLIATA, nullptr, nullptr, false, false, "l'opzione '--bmp' richiede un argomento"},
        {{"--segui", "--bmp", "x.bmp"}, Richiesta::SBAGLIATA, nullptr, nullptr, false, false,
         "le opzioni '--segui' e '--bmp' non vanno insieme"},
        {{"-x", "--help"}, Richiesta::SBAGLIATA, nullptr, nullptr, false, false, "opzione non riconosciuta '-x'"},
        {{"--help", "-x"}, Richiesta::AIUTO, nullptr, nullptr, false, false},
        {{"--segui", "-h", "--bmp", "x.bmp"}, Richiesta::AIUTO, nullptr, nullptr, false, false},
        {{"-"}, Richiesta::SBAGLIATA, nullptr, nullptr, false, false, "opzione non riconosciuta '-'"},
        {{"--version"}, Richiesta::VERSIONE, nullptr, nullptr, false, false},
        {{"a.map", "--version", "-x"}, Richiesta::VERSIONE, nullptr, nullptr, false, false},
        {{"--vers"}, Richiesta::SBAGLIATA, nullptr, nullptr, false, false, "opzione non riconosciuta '--vers'"},
        {{"--segui", "--bmp", "x.bmp", "--version"}, Richiesta::VERSIONE, nullptr, nullptr, false, false},
    };
    for (const auto& caso : casi) {
        // The first element stands for the program's name, as in main's argv. No null pointer
        // follows the last word here, so the parser has to stop at the count it is given: a lone
        // "--bmp" makes a count of 2, and there is no argv[2] to look at.
        std::vector<char*> argv = {const_cast<char*>("anteprima_livello")};
        std::string parole;
        for (const char* parola : caso.parole) {
            argv.push_back(const_cast<char*>(parola));
            parole += std::string(" ") + parola;
        }
        const OpzioniLette lette = leggi_opzioni(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(lette.richiesta, caso.richiesta) << parole;
        // Rows that are not SBAGLIATA leave this field empty, so the check also demands that a
        // good command line carries no message.
        EXPECT_EQ(lette.sbaglio, caso.sbaglio) << parole;
        // The options are compared only when both sides say MOSTRA. If they disagree, the check
        // above has already recorded the failure, and the options of a refused line mean nothing
        // here.
        if (caso.richiesta != Richiesta::MOSTRA || lette.richiesta != Richiesta::MOSTRA)
            continue;
        EXPECT_STREQ(lette.opzioni.file, caso.file) << parole;
        // EXPECT_STREQ takes null pointers and holds null equal only to null, so a row without
        // --bmp demands that the pointer stayed unset, not that it points to an empty string.
        EXPECT_STREQ(lette.opzioni.bmp, caso.bmp) << parole;
        EXPECT_EQ(lette.opzioni.segui, caso.segui) << parole;
        EXPECT_EQ(lette.opzioni.griglia, caso.griglia) << parole;
    }
}

// --confronta takes the next two words, whatever they are, as git's
// difftool passes them; it names no FILE beside them and follows nothing.
TEST(Opzioni, ConfrontaPrendeDueLivelli)
{
    // The two levels are taken blindly, so "-b.map" is a file name here and no unknown option. A
    // FILE is refused whether it comes before or after the pair, and a lone level is an error
    // rather than a comparison with some default.
    const struct {
        std::vector<const char*> parole;
        Richiesta richiesta;
        const char* vecchio;  // or, for SBAGLIATA, what was wrong
        const char* nuovo = nullptr;
        const char* bmp = nullptr;
    } casi[] = {
        {{"--confronta", "a.map", "b.map"}, Richiesta::MOSTRA, "a.map", "b.map", nullptr},
        {{"--griglia", "--confronta", "/dev/null", "-b.map", "--bmp", "d.bmp"}, Richiesta::MOSTRA, "/dev/null",
         "-b.map", "d.bmp"},
        {{"--bmp", "d.bmp", "--confronta", "a.map", "b.map"}, Richiesta::MOSTRA, "a.map", "b.map", "d.bmp"},
        {{"--confronta", "a.map"}, Richiesta::SBAGLIATA, "l'opzione '--confronta' richiede due argomenti"},
        {{"--confronta"}, Richiesta::SBAGLIATA, "l'opzione '--confronta' richiede due argomenti"},
        {{"c.map", "--confronta", "a.map", "b.map"}, Richiesta::SBAGLIATA,
         "l'opzione '--confronta' e un FILE non vanno insieme"},
        {{"--confronta", "a.map", "b.map", "c.map"}, Richiesta::SBAGLIATA,
         "l'opzione '--confronta' e un FILE non vanno insieme"},
        {{"--confronta", "a.map", "b.map", "--segui"}, Richiesta::SBAGLIATA,
         "le opzioni '--confronta' e '--segui' non vanno insieme"},
        {{"--confronta", "a.map", "b.map", "--confronta", "c.map", "d.map"}, Richiesta::SBAGLIATA,
         "l'opzione '--confronta' va data una volta sola"},
        {{"--confronta", "a.map", "b.map", "--help"}, Richiesta::AIUTO, nullptr},
    };
    for (const auto& caso : casi) {
        std::vector<char*> argv = {const_cast<char*>("anteprima_livello")};
        std::string parole;
        for (const char* parola : caso.parole) {
            argv.push_back(const_cast<char*>(parola));
            parole += std::string(" ") + parola;
        }
        const OpzioniLette lette = leggi_opzioni(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(lette.richiesta, caso.richiesta) << parole;
        // The guard matters for the help row too: its expected text is a null pointer, which must
        // not be compared with a std::string.
        if (caso.richiesta == Richiesta::SBAGLIATA) {
            EXPECT_EQ(lette.sbaglio, caso.vecchio) << parole;
        }
        if (caso.richiesta != Richiesta::MOSTRA || lette.richiesta != Richiesta::MOSTRA)
            continue;
        EXPECT_STREQ(lette.opzioni.vecchio, caso.vecchio) << parole;
        EXPECT_STREQ(lette.opzioni.file, caso.nuovo) << parole;
        EXPECT_STREQ(lette.opzioni.bmp, caso.bmp) << parole;
        EXPECT_FALSE(lette.opzioni.segui) << parole;
    }
}

// The title of a comparison: how many cells differ, in the singular and
// the plural, whether the objective does, and under the mouse what a
// changed cell held before.
TEST(Titolo, IlConfrontoContaLeCelle)
{
    // Against the old level below, cell 0,0 is equal, cell 2,1 went from 7,0,8 to 7,0,9, and cell
    // 0,2 is filled only in the old one. That gives the title an unchanged, a changed and an
    // erased cell to describe.
    const Schema nuovo = con_celle({{{0, 0}, {1, 2, 3}}, {{2, 1}, {7, 0, 9}}});
    const struct {
        // Set by hand and not counted from the two levels, so that the wording can be tried for
        // any number, up to 1850, which is all 37 * 50 cells.
        int diverse;
        bool obiettivo;
        int x, y;  // the mouse; x < 0: off the tiles
        std::string atteso;
    } casi[] = {
        {0, false, -1, 0, "anteprima_livello b.map - nessuna cella diversa da a.map"},
        {1, false, -1, 0, "anteprima_livello b.map - 1 cella diversa da a.map"},
        {2, true, -1, 0, "anteprima_livello b.map - 2 celle diverse da a.map - obiettivo diverso"},
        {1850, false, -1, 0, "anteprima_livello b.map - 1850 celle diverse da a.map"},
        {0, true, -1, 0, "anteprima_livello b.map - nessuna cella diversa da a.map - obiettivo diverso"},
        {2, false, 20, 40, "anteprima_livello b.map - 2 celle diverse da a.map - riga 2 colonna 1: 7,0,9 (era 7,0,8)"},
        {2, false, 0, 0, "anteprima_livello b.map - 2 celle diverse da a.map - riga 0 colonna 0: 1,2,3"},
        {2, false, 40, 0, "anteprima_livello b.map - 2 celle diverse da a.map - riga 0 colonna 2: 0,0,0 (era 4,0,0)"},
    };
    Confronto confronto;
    confronto.nome_vecchio = "a.map";
    confronto.vecchio = con_celle({{{0, 0}, {1, 2, 3}}, {{2, 1}, {7, 0, 8}}, {{0, 2}, {4, 0, 0}}});
    for (const auto& caso : casi) {
        // Both fields must be set before testo_confronto is called below, as its result is stored
        // in the title as text.
        confronto.diverse = caso.diverse;
        confronto.obiettivo_diverso = caso.obiettivo;
        Titolo titolo;
        titolo.file = "b.map";
        titolo.confronto = testo_confronto(confronto);
        // The title is given the address of the old level, so confronto has to outlive it; that is
        // why it is declared outside the loop. The mouse at 20,40 is in column 20 / 16 = 1 and row
        // 40 / 16 = 2, where the two levels differ, so the "era" part appears.
        titolo.vecchio = &confronto.vecchio;
        if (caso.x >= 0)
            mouse_a(titolo, caso.x, caso.y);
        EXPECT_EQ(testo_titolo(titolo, nuovo), caso.atteso);
    }
}

// The tiles cover x from 0 to 799 and y from 0 to 591. The rows try the last pixel inside and the
// first one outside on each side: 31,47 still belongs to column 1, row 2, while x = 800 or y = 592
// belongs to no cell.
TEST(Titolo, OgniStatoDelMouseEDelFile)
{
    const Schema livello = con_celle({{{0, 0}, {1, 2, 3}}, {{36, 49}, {255, 128, 65535}}, {{2, 1}, {7, 0, 9}}});
    const struct {
        const char* caso;
        // The mark for no mouse is far below zero because -1 is a real case here: a position just
        // left of the tiles, which must go through mouse_a.
        int x, y;  // the mouse; x < -100: it never came
        bool fuori, assente;
        std::string atteso;
    } casi[] = {
        {"no mouse yet", -1000, 0, false, false, "anteprima_livello livelli/3.map"},
        {"first tile", 0, 0, false, false, "anteprima_livello livelli/3.map - riga 0 colonna 0: 1,2,3"},
        {"last pixel of a tile", 31, 47, false, false, "anteprima_livello livelli/3.map - riga 2 colonna 1: 7,0,9"},
        {"last tile", 799, 591, false, false,
         "anteprima_livello livelli/3.map - riga 36 colonna 49: 255,128,65535"},
        {"an empty tile", 400, 300, false, false, "anteprima_livello livelli/3.map - riga 18 colonna 25: 0,0,0"},
        {"right of the tiles", 800, 10, false, false, "anteprima_livello livelli/3.map"},
        {"below the tiles", 10, 592, false, false, "anteprima_livello livelli/3.map"},
        {"left of the tiles", -1, 10, false, false, "anteprima_livello livelli/3.map"},
        {"above the tiles", 10, -1, false, false, "anteprima_livello livelli/3.map"},
        {"gone from the window", 20, 20, true, false, "anteprima_livello livelli/3.map"},
        {"file not there", 20, 20, false, true, "anteprima_livello livelli/3.map - file assente"},
    };
    for (const auto& caso : casi) {
        Titolo titolo;
        titolo.file = "livelli/3.map";
        if (caso.x > -100)
            mouse_a(titolo, caso.x, caso.y);
        // Called after mouse_a, so that there is a cell to forget: 20,20 lies on row 1, column 1,
        // and the title must drop it.
        if (caso.fuori)
            mouse_fuori(titolo);
        // A missing file takes precedence over the mouse: its row has the pointer on a tile, yet
        // the title names no cell.
        titolo.assente = caso.assente;
        EXPECT_EQ(testo_titolo(titolo, livello), caso.atteso) << caso.caso;
    }
}

// Gives each test a fresh screen of 800 by 592 pixels and an empty set of tiles, which ridisegna
// fills and reuses from one draw to the next.
class Schermo : public testing::Test {
protected:
    SDL_Surface* schermo = nullptr;
    Tessere tessere;

    void SetUp() override
    {
        schermo = init(COLONNE * LATO, RIGHE * LATO, 32);
        ASSERT_EQ(schermo->w, 800);
    }
    void TearDown() override
    {
        // The tiles are SDL surfaces, so they go back before SDL is shut down. This also runs for
        // a test that never drew, so libera must accept a set with no tile made.
        libera(tessere);
        SDL_Quit();
    }

    // The colour at the centre of a tile.
    Colore centro(int riga, int colonna)
    {
        // The column gives x and the row gives y. Eight pixels in from the tile's corner keeps
        // clear of the grid's lines, so this sees a tile's fill and could not tell whether a line
        // was left behind.
        const SDL_Color c = pixel(schermo, colonna * LATO + 8, riga * LATO + 8);
        return {c.r, c.g, c.b};
    }
};

// Compares the three channels. The tests use it inside EXPECT_TRUE, where it is found in this
// namespace; EXPECT_EQ would look it up from within gtest's own templates and miss it.
bool operator==(Colore x, Colore y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

TEST_F(Schermo, IlTitoloDellaFinestraSegueLoStato)
{
    const Schema livello = con_celle({{{1, 1}, {4, 5, 6}}});
    Titolo titolo;
    titolo.file = "level.map";
    mostra_titolo(titolo, livello);
    char* visto = nullptr;
    // The string belongs to SDL, so it is not freed here, and it is asked for again after every
    // change because setting a new caption may replace it.
    SDL_WM_GetCaption(&visto, nullptr);
    EXPECT_STREQ(visto, "anteprima_livello level.map");
    mouse_a(titolo, 20, 20);
    mostra_titolo(titolo, livello);
    SDL_WM_GetCaption(&visto, nullptr);
    EXPECT_STREQ(visto, "anteprima_livello level.map - riga 1 colonna 1: 4,5,6");
    // The same state again, after the file changed under the mouse.
    const Schema dopo = con_celle({{{1, 1}, {8, 0, 0}}});
    // Only the level differs from the last call, while titolo is untouched. A shortcut that
    // skipped the update when the title's state is the same would leave 4,5,6 on the window.
    mostra_titolo(titolo, dopo);
    SDL_WM_GetCaption(&visto, nullptr);
    EXPECT_STREQ(visto, "anteprima_livello level.map - riga 1 colonna 1: 8,0,0");
}

// Each save redraws into the same screen with the tiles made before: what
// the last level held must not show through, and a colour's tile serves
// every value of that colour.
TEST_F(Schermo, OgniRidisegnoMostraSoloIlLivelloNuovo)
{
    // The first cell has b and c of 9 to show that the colour comes from the first value alone.
    const Schema primo = con_celle({{{0, 0}, {1, 9, 9}}, {{5, 5}, {2, 0, 0}}, {{36, 49}, {16, 0, 0}}});
    ASSERT_TRUE(ridisegna(schermo, primo, tessere, false)) << SDL_GetError();
    EXPECT_TRUE(centro(0, 0) == colore_blocco(1));
    EXPECT_TRUE(centro(5, 5) == colore_blocco(2));
    EXPECT_TRUE(centro(36, 49) == colore_blocco(16));
    EXPECT_TRUE(centro(1, 1) == SFONDO);

    // The cells cover three cases: 0,0 changes colour, 5,5 and 36,49 become empty, and 20,20 is
    // newly filled. Its value 17 is one past the 16 block colours and comes round to the colour of
    // 1.
    const Schema secondo = con_celle({{{0, 0}, {2, 0, 0}}, {{20, 20}, {17, 0, 0}}, {{30, 30}, {255, 0, 0}}});
    ASSERT_TRUE(ridisegna(schermo, secondo, tessere, false)) << SDL_GetError();
    EXPECT_TRUE(centro(0, 0) == colore_blocco(2));
    EXPECT_TRUE(centro(5, 5) == SFONDO) << "the last level shows through";
    EXPECT_TRUE(centro(36, 49) == SFONDO) << "the last level shows through";
    EXPECT_TRUE(centro(20, 20) == colore_blocco(1));
    EXPECT_TRUE(centro(30, 30) == colore_blocco(255));

    // With the grid, then without it again: no line is left behind.
    ASSERT_TRUE(ridisegna(schermo, secondo, tessere, true)) << SDL_GetError();
    // Reads the screen at the moment of the call, so the same lambda serves both after the draw
    // with the grid and after the one without.
    const auto punto = [&](int x, int y) {
        const SDL_Color c = pixel(schermo, x, y);
        return Colore{c.r, c.g, c.b};
    };
    EXPECT_TRUE(punto(0, 100) == LINEA_QUINTA);
    EXPECT_TRUE(punto(16, 100) == LINEA);
    EXPECT_TRUE(punto(799, 100) == LINEA_QUINTA);
    EXPECT_TRUE(punto(100, 591) == LINEA);  // line 37 closes the last row
    ASSERT_TRUE(ridisegna(schermo, secondo, tessere, false)) << SDL_GetError();
    EXPECT_TRUE(punto(16, 100) == SFONDO);
    EXPECT_TRUE(punto(799, 100) == SFONDO);

    // The tiles given back, then made anew on the next draw.
    libera(tessere);
    // The pointers must be null and not merely freed: the next draw has to see that the tiles are
    // to be made again, and TearDown calls libera on the same set once more.
    for (SDL_Surface* tessera : tessere.colore)
        EXPECT_EQ(tessera, nullptr);
    ASSERT_TRUE(ridisegna(schermo, primo, tessere, false)) << SDL_GetError();
    EXPECT_TRUE(centro(5, 5) == colore_blocco(2));
}

}  // namespace
