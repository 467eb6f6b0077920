// SPDX-License-Identifier: GPL-3.0-or-later
// anteprima_livello --confronta: the picture of what changed from one level
// to another, read back from its BMP and from a real window, and run by git
// itself as its difftool's command.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "pixel.h"
#include "pixel_x11.h"
#include "processo.h"
#include "livello/tavolozza.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;

struct Cella {
    int riga, colonna;
    std::uint32_t valore;  // a + b*256 + c*65536
};

std::string livello(const std::vector<Cella>& celle, const std::string& obiettivo = "")
{
    std::string byte(7400, '\0');
    for (const Cella& c : celle)
        for (int i = 0; i < 4; ++i)
            byte[static_cast<std::size_t>((c.riga * 50 + c.colonna) * 4 + i)] =
                static_cast<char>((c.valore >> (8 * i)) & 0xFF);
    return byte + obiettivo;
}

// Two levels a designer's change leads from one to the other: a block
// erased, one whose b or c alone changed (the same colour), blocks added at
// two corners; others the same, one of them in a corner.
const std::vector<Cella> VECCHIO = {{0, 0, 1}, {5, 5, 3}, {10, 10, 2 + 7 * 256 + 9 * 65536}, {36, 49, 16},
                                    {20, 20, 4}};
const std::vector<Cella> NUOVO = {{0, 0, 1},  {10, 10, 2 + 7 * 256 + 10 * 65536}, {36, 49, 16},
                                  {20, 20, 4}, {0, 49, 5},  {36, 0, 13}};
const std::set<std::pair<int, int>> CAMBIATE = {{5, 5}, {10, 10}, {0, 49}, {36, 0}};

bool uguali(SDL_Color x, SDL_Color y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

SDL_Color sdl(Colore c)
{
    return {c.r, c.g, c.b, 0};
}

// Every pixel of the tile's outer ring `spessore` pixels deep, starting
// `da` pixels in from its edge, is `colore`.
bool anello(SDL_Surface* immagine, int riga, int colonna, int da, int spessore, SDL_Color colore)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int bordo = std::min(std::min(x, y), std::min(15 - x, 15 - y));
            if (bordo >= da && bordo < da + spessore &&
                !uguali(pixel(immagine, colonna * 16 + x, riga * 16 + y), colore))
                return false;
        }
    return true;
}

// The colours a tile may show without --confronta: the background, the 16
// block colours, the grid's two lines and its digits' two inks, written out
// here rather than taken from the code.
const SDL_Color GIA_USATI[] = {
    {24, 24, 32, 0},   {200, 76, 12, 0},  {60, 188, 252, 0}, {0, 168, 0, 0},    {252, 224, 168, 0},
    {168, 16, 0, 0},   {248, 184, 0, 0},  {104, 68, 252, 0}, {188, 188, 188, 0}, {0, 120, 248, 0},
    {248, 120, 88, 0}, {88, 216, 84, 0},  {124, 124, 124, 0}, {216, 0, 204, 0},  {0, 232, 216, 0},
    {136, 20, 0, 0},   {252, 252, 252, 0}, {64, 64, 80, 0},   {150, 150, 170, 0}, {0, 0, 0, 0},
    {255, 255, 255, 0}};

// A colour far from every colour of GIA_USATI: seen at a glance beside any.
bool si_distingue(SDL_Color c)
{
    for (const SDL_Color u : GIA_USATI) {
        const int dr = c.r - u.r, dg = c.g - u.g, db = c.b - u.b;
        if (dr * dr + dg * dg + db * db < 60 * 60)
            return false;
    }
    return true;
}

// Every test runs with a home, and git with a configuration, of its own.
class Confronta : public testing::Test {
protected:
    CartellaTemporanea casa, cartella;

    void SetUp() override
    {
        ::setenv("HOME", casa.percorso().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", casa.file(".config").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::unsetenv("GIT_DIR");
        ::unsetenv("GIT_WORK_TREE");
        for (const char* variabile : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            ::setenv(variabile, "Prova", 1);
        for (const char* variabile : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            ::setenv(variabile, "prova@example.org", 1);
    }

    // A repository of levels, as a team keeps it, with one level changed,
    // one added and one removed in its last commit.
    void repository()
    {
        ASSERT_EQ(git({"-c", "init.defaultBranch=main", "init", "-q"}).stato, 0);
        std::filesystem::create_directories(cartella.file("livelli"));
        scrivi_file(cartella.file("livelli/uno.map"), livello(VECCHIO));
        scrivi_file(cartella.file("livelli/due.map"), livello(VECCHIO, "Trova la porta"));
        ASSERT_EQ(git({"add", "."}).stato, 0);
        ASSERT_EQ(git({"commit", "-q", "-m", "primi livelli"}).stato, 0);
        scrivi_file(cartella.file("livelli/uno.map"), livello(NUOVO));
        std::filesystem::remove(cartella.file("livelli/due.map"));
        scrivi_file(cartella.file("livelli/tre.map"), livello({{30, 5, 3}, {30, 6, 3}}));
        ASSERT_EQ(git({"add", "-A"}).stato, 0);
        ASSERT_EQ(git({"commit", "-q", "-m", "uno cambiato, due tolto, tre aggiunto"}).stato, 0);
    }

    Esito anteprima(std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(), ANTEPRIMA_LIVELLO);
        return esegui({argomenti, "", cartella.percorso(), {}});
    }

    Esito git(std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(), "/usr/bin/git");
        return esegui({argomenti, "", cartella.percorso(), {}});
    }

    // The BMP's tiles: framed exactly where `cambiate` says, each framed
    // tile showing NEW's colour inside its frame, each other tile its
    // colour to the edge. The frame's colour is the first framed pixel's.
    void controlla_cornici(const std::string& bmp, const std::vector<Cella>& nuovo,
                           const std::set<std::pair<int, int>>& cambiate)
    {
        SDL_Surface* immagine = SDL_LoadBMP(cartella.file(bmp).c_str());
        ASSERT_NE(immagine, nullptr) << bmp << ": " << SDL_GetError();
        ASSERT_EQ(immagine->w, 800);
        ASSERT_EQ(immagine->h, 592);
        std::uint32_t celle[37][50] = {};
        for (const Cella& c : nuovo)
            celle[c.riga][c.colonna] = c.valore;
        SDL_Color cornice{}, scura{};
        if (!cambiate.empty()) {
            const auto [r, k] = *cambiate.begin();
            cornice = pixel(immagine, k * 16, r * 16);
            scura = pixel(immagine, k * 16 + 2, r * 16 + 2);
            EXPECT_TRUE(si_distingue(cornice)) << "the frame's colour " << int(cornice.r) << "," << int(cornice.g)
                                               << "," << int(cornice.b) << " is close to a tile's";
        }
        for (int riga = 0; riga < 37; ++riga)
            for (int colonna = 0; colonna < 50; ++colonna) {
                const SDL_Color colore = sdl(colore_blocco(static_cast<int>(celle[riga][colonna] & 0xFF)));
                const bool incorniciata = cambiate.contains({riga, colonna});
                if (incorniciata) {
                    EXPECT_TRUE(anello(immagine, riga, colonna, 0, 2, cornice)) << bmp << ": no frame at "
                                                                                << riga << "," << colonna;
                    EXPECT_TRUE(anello(immagine, riga, colonna, 2, 1, scura)) << bmp << ": " << riga << ","
                                                                              << colonna;
                    EXPECT_TRUE(anello(immagine, riga, colonna, 3, 5, colore))
                        << bmp << ": tile " << riga << "," << colonna << " lost its colour inside the frame";
                } else {
                    EXPECT_TRUE(anello(immagine, riga, colonna, 0, 8, colore))
                        << bmp << ": tile " << riga << "," << colonna << " is framed or not its colour";
                }
            }
        SDL_FreeSurface(immagine);
    }
};

// Changed cells framed, the others not; the title on standard output
// counts them, and says when the objective differs too, whose bytes are
// no cells. With the grid, the frames stay under its lines and digits.
TEST_F(Confronta, IlBmpIncorniciaSoloLeCelleCambiate)
{
    scrivi_file(cartella.file("vecchio.map"), livello(VECCHIO));
    scrivi_file(cartella.file("nuovo.map"), livello(NUOVO, "Trova la porta"));
    Esito esito = anteprima({"--confronta", "vecchio.map", "nuovo.map", "--bmp", "d.bmp"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "anteprima_livello nuovo.map - 4 celle diverse da vecchio.map - obiettivo diverso\n");
    // Nothing of ours: under LeakSanitizer its summary may follow.
    EXPECT_EQ(esito.errori.find("anteprima_livello"), std::string::npos) << esito.errori;
    controlla_cornici("d.bmp", NUOVO, CAMBIATE);

    // The same objective on both sides, the options in another order.
    scrivi_file(cartella.file("vecchio.map"), livello(VECCHIO, "Trova la porta"));
    esito = anteprima({"--bmp", "e.bmp", "--confronta", "vecchio.map", "nuovo.map"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "anteprima_livello nuovo.map - 4 celle diverse da vecchio.map\n");
    EXPECT_EQ(contenuto_file(cartella.file("e.bmp")), contenuto_file(cartella.file("d.bmp")));

    // One cell, and none.
    scrivi_file(cartella.file("uno.map"), livello({{0, 0, 1}, {10, 10, 2 + 7 * 256 + 10 * 65536}, {36, 49, 16},
                                                   {20, 20, 4}, {0, 49, 5}}));
    esito = anteprima({"--confronta", "uno.map", "nuovo.map", "--bmp", "u.bmp"});
    EXPECT_EQ(esito.uscita, "anteprima_livello nuovo.map - 1 cella diversa da uno.map - obiettivo diverso\n");
    controlla_cornici("u.bmp", NUOVO, {{36, 0}});
    esito = anteprima({"--confronta", "nuovo.map", "nuovo.map", "--bmp", "n.bmp"});
    EXPECT_EQ(esito.uscita, "anteprima_livello nuovo.map - nessuna cella diversa da nuovo.map\n");
    controlla_cornici("n.bmp", NUOVO, {});

    // With the grid: the line on each cell's first pixel, the frame under it.
    ASSERT_EQ(anteprima({"--griglia", "--confronta", "vecchio.map", "nuovo.map", "--bmp", "g.bmp"}).stato, 0);
    SDL_Surface* griglia = SDL_LoadBMP(cartella.file("g.bmp").c_str());
    SDL_Surface* senza = SDL_LoadBMP(cartella.file("d.bmp").c_str());
    ASSERT_NE(griglia, nullptr);
    ASSERT_NE(senza, nullptr);
    const SDL_Color linea{64, 64, 80, 0};
    EXPECT_TRUE(uguali(pixel(griglia, 5 * 16, 5 * 16 + 8), sdl({150, 150, 170})));
    EXPECT_TRUE(uguali(pixel(griglia, 10 * 16 + 8, 10 * 16), sdl({150, 150, 170})));
    for (const auto& [x, y] : {std::pair{5 * 16 + 1, 5 * 16 + 8}, {5 * 16 + 14, 5 * 16 + 8}, {5 * 16 + 8, 5 * 16 + 15},
                               {10 * 16 + 15, 10 * 16 + 15}, {36 * 16 + 1, 0 * 16 + 1}})
        EXPECT_TRUE(uguali(pixel(griglia, x, y), pixel(senza, x, y))) << x << "," << y;
    EXPECT_TRUE(uguali(pixel(griglia, 6 * 16, 5 * 16 + 8), linea));
    SDL_FreeSurface(griglia);
    SDL_FreeSurface(senza);
}

// git passes /dev/null for the side of an added or a removed level: the
// empty level. Only that device is: another one is refused as ever.
TEST_F(Confronta, DevNullEIlLivelloVuoto)
{
    scrivi_file(cartella.file("vecchio.map"), livello(VECCHIO, "Trova la porta"));
    scrivi_file(cartella.file("nuovo.map"), livello(NUOVO));
    Esito esito = anteprima({"--confronta", "/dev/null", "nuovo.map", "--bmp", "aggiunto.bmp"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "anteprima_livello nuovo.map - 6 celle diverse da /dev/null\n");
    std::set<std::pair<int, int>> piene;
    for (const Cella& c : NUOVO)
        piene.insert({c.riga, c.colonna});
    controlla_cornici("aggiunto.bmp", NUOVO, piene);

    esito = anteprima({"--confronta", "vecchio.map", "/dev/null", "--bmp", "tolto.bmp"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "anteprima_livello /dev/null - 5 celle diverse da vecchio.map - obiettivo diverso\n");
    piene.clear();
    for (const Cella& c : VECCHIO)
        piene.insert({c.riga, c.colonna});
    controlla_cornici("tolto.bmp", {}, piene);

    esito = anteprima({"--confronta", "/dev/null", "/dev/null", "--bmp", "niente.bmp"});
    ASSERT_EQ(esito.stato, 0) << esito.errori;
    EXPECT_EQ(esito.uscita, "anteprima_livello /dev/null - nessuna cella diversa da /dev/null\n");
    controlla_cornici("niente.bmp", {}, {});

    // An empty file is the empty level too, as any short file is.
    scrivi_file(cartella.file("vuoto.map"), "");
    esito = anteprima({"--confronta", "vuoto.map", "/dev/null", "--bmp", "niente.bmp"});
    EXPECT_EQ(esito.uscita, "anteprima_livello /dev/null - nessuna cella diversa da vuoto.map\n");
}

TEST_F(Confronta, UnLivelloIlleggibileDaMessaggioEStato1)
{
    scrivi_file(cartella.file("nuovo.map"), livello(NUOVO));
    const struct {
        std::vector<std::string> argomenti;
        std::string errori;
    } casi[] = {
        {{"--confronta", "manca.map", "nuovo.map", "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere manca.map: ") + std::strerror(ENOENT) + "\n"},
        {{"--confronta", "nuovo.map", "manca.map", "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere manca.map: ") + std::strerror(ENOENT) + "\n"},
        {{"--confronta", "/dev/zero", "nuovo.map", "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere /dev/zero: ") + std::strerror(ENODEV) + "\n"},
        {{"--confronta", "nuovo.map", "/dev/zero"},
         std::string("anteprima_livello: impossibile leggere /dev/zero: ") + std::strerror(ENODEV) + "\n"},
    };
    for (const auto& caso : casi) {
        const Esito esito = anteprima(caso.argomenti);
        EXPECT_EQ(esito.stato, 1) << caso.argomenti[1];
        EXPECT_EQ(esito.errori, caso.errori);
        EXPECT_EQ(esito.uscita, "");
    }
    EXPECT_FALSE(std::filesystem::exists(cartella.file("x.bmp")));
    const Esito aiuto = anteprima({"--help"});
    EXPECT_NE(aiuto.uscita.find("\n       anteprima_livello --confronta VECCHIO NUOVO [--griglia] [--bmp OUT.bmp]\n"),
              std::string::npos)
        << aiuto.uscita;
    const Esito sbagliato = anteprima({"--confronta", "nuovo.map"});
    EXPECT_EQ(sbagliato.stato, 1);
    EXPECT_TRUE(sbagliato.errori.starts_with("anteprima_livello: l'opzione '--confronta' richiede due argomenti\n"
                                             "usage: "))
        << sbagliato.errori;
}

// git difftool --extcmd: the picture and the count for each kind of change,
// /dev/null on the side of the added and of the removed level.
TEST_F(Confronta, DifftoolDisegnaOgniLivelloCambiato)
{
    ASSERT_NO_FATAL_FAILURE(repository());
    // The difftool's command, the preview given the picture to write.
    const auto comando = [this](const std::string& bmp) {
        return std::string("'") + ANTEPRIMA_LIVELLO + "' --bmp '" + cartella.file(bmp) + "' --confronta";
    };
    const struct {
        const char* livello;
        const char* bmp;
        std::string parole;  // how the title ends
        std::vector<Cella> nuovo;
        std::set<std::pair<int, int>> cambiate;
    } casi[] = {
        {"livelli/uno.map", "uno.bmp", " - 4 celle diverse da ", NUOVO, CAMBIATE},
        {"livelli/due.map", "due.bmp", " - 5 celle diverse da ", {}, {{0, 0}, {5, 5}, {10, 10}, {36, 49}, {20, 20}}},
        {"livelli/tre.map", "tre.bmp", " - 2 celle diverse da /dev/null", {{30, 5, 3}, {30, 6, 3}}, {{30, 5}, {30, 6}}},
    };
    for (const auto& caso : casi) {
        const Esito esito = git({"difftool", "-y", "--extcmd", comando(caso.bmp), "HEAD~1", "HEAD", "--", caso.livello});
        EXPECT_EQ(esito.stato, 0) << caso.livello << ": " << esito.errori;
        EXPECT_NE(esito.uscita.find(caso.parole), std::string::npos) << caso.livello << ": " << esito.uscita;
        controlla_cornici(caso.bmp, caso.nuovo, caso.cambiate);
    }
    const Esito tolto = git({"difftool", "-y", "--extcmd", comando("x.bmp"), "HEAD~1", "HEAD", "--", "livelli/due.map"});
    EXPECT_TRUE(tolto.uscita.starts_with("anteprima_livello /dev/null - ")) << tolto.uscita;
    EXPECT_NE(tolto.uscita.find(" - obiettivo diverso\n"), std::string::npos) << tolto.uscita;
}

// In a window of a real X display, driven as a person would.
class ConfrontaInFinestra : public Confronta {
protected:
    Xvfb server;
    std::unique_ptr<Terminale> programma;
    std::string finestra;

    void SetUp() override
    {
        Confronta::SetUp();
        ASSERT_FALSE(server.display().empty());
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        // SDL_Quit unloads the X libraries, whose leftovers LeakSanitizer
        // can then no longer name: the BMP tests check leaks.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }

    void avvia(std::vector<std::string> argomenti)
    {
        programma = std::make_unique<Terminale>(argomenti, cartella.percorso());
        finestra = punta_finestra("anteprima_livello");
        ASSERT_FALSE(finestra.empty()) << programma->errori();
    }

    // Waits, up to the limit for a loaded machine, for pixel (px, py) of
    // the window to be `atteso`.
    bool punto_diventa(int px, int py, SDL_Color atteso)
    {
        return pixel_diventa(finestra, px, py, {atteso.r, atteso.g, atteso.b});
    }

    bool titolo_diventa(const std::string& atteso) { return ::titolo_diventa(finestra, atteso); }

    // The window shows the BMP's pixels at the frame, inside it and at
    // the edge of a tile without one.
    void come_il_bmp(const std::string& bmp, int riga, int colonna, int riga_uguale, int colonna_uguale)
    {
        SDL_Surface* immagine = SDL_LoadBMP(cartella.file(bmp).c_str());
        ASSERT_NE(immagine, nullptr) << SDL_GetError();
        EXPECT_FALSE(uguali(pixel(immagine, colonna * 16, riga * 16), pixel(immagine, colonna * 16 + 8, riga * 16 + 8)))
            << bmp << ": no frame at " << riga << "," << colonna;
        for (const auto& [x, y] : {std::pair{colonna * 16, riga * 16}, {colonna * 16 + 15, riga * 16 + 1},
                                   {colonna * 16 + 2, riga * 16 + 8}, {colonna * 16 + 8, riga * 16 + 8},
                                   {colonna_uguale * 16, riga_uguale * 16}})
            EXPECT_TRUE(punto_diventa(x, y, pixel(immagine, x, y)));
        SDL_FreeSurface(immagine);
    }
};

// The window draws what the BMP holds; the title counts the cells, and
// over a changed one says what it held; g keeps the frames; q closes it.
TEST_F(ConfrontaInFinestra, LaFinestraMostraLeCornici)
{
    scrivi_file(cartella.file("vecchio.map"), livello(VECCHIO));
    scrivi_file(cartella.file("nuovo.map"), livello(NUOVO, "Trova la porta"));
    ASSERT_EQ(anteprima({"--confronta", "vecchio.map", "nuovo.map", "--bmp", "d.bmp"}).stato, 0);
    avvia({ANTEPRIMA_LIVELLO, "--confronta", "vecchio.map", "nuovo.map"});
    const std::string titolo = "anteprima_livello nuovo.map - 4 celle diverse da vecchio.map - obiettivo diverso";
    xdotool({"mousemove", "799", "599"});  // off the tiles
    EXPECT_TRUE(titolo_diventa(titolo));
    come_il_bmp("d.bmp", 10, 10, 20, 20);
    come_il_bmp("d.bmp", 36, 0, 36, 49);

    xdotool({"mousemove", "--window", finestra, std::to_string(10 * 16 + 4), std::to_string(10 * 16 + 4)});
    EXPECT_TRUE(titolo_diventa(titolo + " - riga 10 colonna 10: 2,7,10 (era 2,7,9)"));
    xdotool({"mousemove", "--window", finestra, std::to_string(5 * 16 + 4), std::to_string(5 * 16 + 4)});
    EXPECT_TRUE(titolo_diventa(titolo + " - riga 5 colonna 5: 0,0,0 (era 3,0,0)"));
    xdotool({"mousemove", "--window", finestra, std::to_string(20 * 16 + 4), std::to_string(20 * 16 + 4)});
    EXPECT_TRUE(titolo_diventa(titolo + " - riga 20 colonna 20: 4,0,0"));

    xdotool({"key", "g"});
    EXPECT_TRUE(punto_diventa(6 * 16, 5 * 16 + 8, {64, 64, 80, 0}));  // a line of the grid
    SDL_Surface* immagine = SDL_LoadBMP(cartella.file("d.bmp").c_str());
    ASSERT_NE(immagine, nullptr);
    EXPECT_TRUE(punto_diventa(5 * 16 + 1, 5 * 16 + 8, pixel(immagine, 5 * 16 + 1, 5 * 16 + 8)));
    SDL_FreeSurface(immagine);
    xdotool({"key", "q"});
    // q ends it at once; the limit is for a loaded two-core machine.
    EXPECT_EQ(programma->fine(10s), 0) << "time-out: the window did not close within 10 s of q: "
                                       << programma->errori();
}

// Changes not yet committed, in the windows git's difftool opens one after
// the other: each working tree's file against the last commit's. A key
// closes a window, and git goes on to the next level.
TEST_F(ConfrontaInFinestra, DifftoolApreUnaFinestraPerLivello)
{
    ASSERT_NO_FATAL_FAILURE(repository());
    std::vector<Cella> ancora = NUOVO;
    ancora.push_back({18, 25, 9});
    scrivi_file(cartella.file("livelli/uno.map"), livello(ancora));
    scrivi_file(cartella.file("livelli/tre.map"), livello({{30, 5, 3}}));
    // The frame's colour, from a picture of the same program.
    ASSERT_EQ(anteprima({"--confronta", "/dev/null", "livelli/tre.map", "--bmp", casa.file("f.bmp")}).stato, 0);
    SDL_Surface* immagine = SDL_LoadBMP(casa.file("f.bmp").c_str());
    ASSERT_NE(immagine, nullptr);
    const SDL_Color cornice = pixel(immagine, 5 * 16, 30 * 16);
    SDL_FreeSurface(immagine);

    programma = std::make_unique<Terminale>(
        std::vector<std::string>{"/usr/bin/git", "difftool", "-y", "--extcmd",
                                 std::string("'") + ANTEPRIMA_LIVELLO + "' --confronta"},
        cartella.percorso());
    // git's own order: by path.
    const struct {
        std::string titolo;  // how it starts: OLD is a copy of git's own
        int riga, colonna;   // the changed cell
        Colore dentro;
    } finestre[] = {
        {"anteprima_livello livelli/tre.map - 1 cella diversa da ", 30, 6, SFONDO},
        {"anteprima_livello livelli/uno.map - 1 cella diversa da ", 18, 25, colore_blocco(9)},
    };
    for (const auto& attesa : finestre) {
        SCOPED_TRACE(attesa.titolo);
        // The window whose title is this level's: the server may give the
        // next window the id of the last.
        const auto scadenza = std::chrono::steady_clock::now() + LIMITE_FINESTRA;
        std::string titolo;
        finestra.clear();
        while (std::chrono::steady_clock::now() < scadenza) {
            const std::string trovate = xdotool({"search", "--onlyvisible", "--classname", "anteprima_livello"});
            finestra = trovate.substr(0, trovate.find('\n'));
            titolo = finestra.empty() ? "" : xdotool({"getwindowname", finestra});
            if (titolo.starts_with(attesa.titolo))
                break;
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(titolo.starts_with(attesa.titolo))
            << "time-out: no window so titled within " << LIMITE_FINESTRA.count() << " s; last seen: \"" << titolo
            << "\" " << programma->errori();
        EXPECT_TRUE(punto_diventa(attesa.colonna * 16, attesa.riga * 16, cornice));
        EXPECT_TRUE(punto_diventa(attesa.colonna * 16 + 8, attesa.riga * 16 + 8, sdl(attesa.dentro)));
        EXPECT_TRUE(punto_diventa(5 * 16, 30 * 16 + 8, sdl(colore_blocco(attesa.riga == 30 ? 3 : 0))));
        // With no window manager the key goes to the window under the pointer.
        xdotool({"mousemove", "799", "599"});
        xdotool({"mousemove", "--sync", "--window", finestra, "10", "10"});
        xdotool({"key", "q"});
    }
    EXPECT_EQ(programma->fine(20s), 0) << "time-out: git difftool did not end within 20 s of the last q: "
                                       << programma->errori();
}

}  // namespace
