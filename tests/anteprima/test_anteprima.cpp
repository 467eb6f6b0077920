// SPDX-License-Identifier: GPL-3.0-or-later
// anteprima_livello: the picture it draws of a fixture level, read back from
// its BMP; its errors; and its window in a real X display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "pixel.h"
#include "pixel_x11.h"
#include "processo.h"
#include "livello/tavolozza.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;

struct Tessera {
    int riga, colonna, valore;
};

// A level file with the given block values, each in a cell whose other
// bytes are set too, so that only the lowest byte can decide the colour.
std::string livello(const std::vector<Tessera>& tessere)
{
    std::string byte(7400, '\0');
    for (const Tessera& t : tessere) {
        const std::size_t p = static_cast<std::size_t>((t.riga * 50 + t.colonna) * 4);
        byte[p] = static_cast<char>(t.valore);
        byte[p + 1] = '\x7F';
        byte[p + 3] = '\x55';
    }
    return byte;
}

// The colour at the centre of a tile.
SDL_Color centro(SDL_Surface* immagine, int riga, int colonna)
{
    return pixel(immagine, colonna * 16 + 8, riga * 16 + 8);
}

// SDL's colours read back against each other or against the palette's.
template <typename A, typename B>
bool uguali(A x, B y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

// A small picture such as an earlier run may have left, written by SDL.
void scrivi_bmp(const std::string& file)
{
    SDL_Surface* figura = SDL_CreateRGBSurface(0, 3, 2, 24, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(figura, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SaveBMP(figura, file.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(figura);
}

TEST(Anteprima, IlBmpMostraOgniTesseraColSuoColore)
{
    const std::vector<Tessera> tessere = {
        {1, 1, 1}, {2, 2, 255}, {3, 49, 3}, {36, 10, 2}, {36, 49, 16}, {20, 20, 17}};
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("prova.map"), livello(tessere));
    const Esito esito = esegui({{ANTEPRIMA_LIVELLO, "prova.map", "--bmp", "prova.bmp"}, "",
                                cartella.percorso(), {}});
    ASSERT_EQ(esito.stato, 0) << esito.errori;

    SDL_Surface* immagine = SDL_LoadBMP(cartella.file("prova.bmp").c_str());
    ASSERT_NE(immagine, nullptr) << SDL_GetError();
    EXPECT_EQ(immagine->w, 800);
    EXPECT_EQ(immagine->h, 592);
    // The README's palette, written out here rather than taken from the code.
    // 1 brick, 255 rust ((255 - 1) mod 16 = 14), 3 grass, 2 sky, 16 white, 17 brick again.
    const SDL_Color attesi[] = {{200, 76, 12, 0}, {136, 20, 0, 0},    {0, 168, 0, 0},
                                {60, 188, 252, 0}, {252, 252, 252, 0}, {200, 76, 12, 0}};
    for (std::size_t i = 0; i < tessere.size(); ++i) {
        const Tessera& t = tessere[i];
        EXPECT_TRUE(uguali(centro(immagine, t.riga, t.colonna), attesi[i])) << t.riga << "," << t.colonna;
    }
    // Every colour of the palette, one tile each.
    const SDL_Color tavolozza[16] = {
        {200, 76, 12, 0},  {60, 188, 252, 0}, {0, 168, 0, 0},     {252, 224, 168, 0},
        {168, 16, 0, 0},   {248, 184, 0, 0},  {104, 68, 252, 0},  {188, 188, 188, 0},
        {0, 120, 248, 0},  {248, 120, 88, 0}, {88, 216, 84, 0},   {124, 124, 124, 0},
        {216, 0, 204, 0},  {0, 232, 216, 0},  {136, 20, 0, 0},    {252, 252, 252, 0}};
    std::vector<Tessera> tutte;
    for (int v = 1; v <= 16; ++v)
        tutte.push_back({10, v, v});
    scrivi_file(cartella.file("tutte.map"), livello(tutte));
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "tutte.map", "--bmp", "tutte.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    SDL_Surface* tavola = SDL_LoadBMP(cartella.file("tutte.bmp").c_str());
    ASSERT_NE(tavola, nullptr);
    for (int v = 1; v <= 16; ++v)
        EXPECT_TRUE(uguali(centro(tavola, 10, v), tavolozza[v - 1])) << "value " << v;
    SDL_FreeSurface(tavola);
    for (const auto& [riga, colonna] : {std::pair{0, 0}, {36, 0}, {0, 49}, {1, 2}, {2, 1}})
        EXPECT_TRUE(uguali(centro(immagine, riga, colonna), SFONDO)) << riga << "," << colonna;
    EXPECT_TRUE(uguali(colore_blocco(17), colore_blocco(1)));
    SDL_FreeSurface(immagine);
}

// The digits of the grid's numbers as a person reads them: 3 x 5 shapes,
// written out here rather than taken from the code, drawn at twice the size.
constexpr const char* FORME[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};

// The number written in a cell, read from the pixels of ink in it: "" when
// there is none, "?" when a shape is no digit.
std::string numero_in(SDL_Surface* immagine, int riga, int colonna, SDL_Color penna)
{
    int sinistra = 99, destra = -1, alto = 99, basso = -1;
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x)
            if (uguali(pixel(immagine, colonna * 16 + x, riga * 16 + y), penna)) {
                sinistra = std::min(sinistra, x), destra = std::max(destra, x);
                alto = std::min(alto, y), basso = std::max(basso, y);
            }
    if (destra < 0)
        return "";
    if (basso - alto + 1 != 10)
        return "?";
    std::string numero;
    for (int x0 = sinistra; x0 <= destra; x0 += 8) {
        std::string forma;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                forma += uguali(pixel(immagine, colonna * 16 + x0 + x * 2, riga * 16 + alto + y * 2), penna) ? '1' : '0';
        const auto cifra = std::find(std::begin(FORME), std::end(FORME), forma);
        numero += cifra == std::end(FORME) ? '?' : static_cast<char>('0' + (cifra - std::begin(FORME)));
    }
    return numero;
}

// --griglia: each cell outlined, every fifth line brighter, the numbers of
// every fifth column along the top and bottom rows and of every fifth row
// along the left and right columns, dark on light tiles and light on dark.
// The tiles themselves keep their colours; without it, no line is drawn.
TEST(Anteprima, LaGrigliaContaRigheEColonne)
{
    CartellaTemporanea cartella;
    const std::vector<Tessera> tessere = {{0, 10, 4}, {36, 5, 1}, {20, 20, 3}, {15, 49, 16}, {7, 0, 2}};
    scrivi_file(cartella.file("level.map"), livello(tessere));
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "--griglia", "--bmp", "g.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "--bmp", "s.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    SDL_Surface* griglia = SDL_LoadBMP(cartella.file("g.bmp").c_str());
    SDL_Surface* senza = SDL_LoadBMP(cartella.file("s.bmp").c_str());
    ASSERT_NE(griglia, nullptr);
    ASSERT_NE(senza, nullptr);

    const SDL_Color linea = pixel(griglia, 16, 8), quinta = pixel(griglia, 0, 8);
    EXPECT_FALSE(uguali(linea, quinta));
    EXPECT_FALSE(uguali(linea, SFONDO));
    EXPECT_FALSE(uguali(quinta, SFONDO));
    for (int colonna = 0; colonna < 50; ++colonna) {
        EXPECT_TRUE(uguali(pixel(griglia, colonna * 16, 20 * 16 + 8), colonna % 5 ? linea : quinta)) << colonna;
        EXPECT_TRUE(uguali(pixel(senza, colonna * 16, 20 * 16 + 8), colonna == 20 ? colore_blocco(3) : SFONDO));
    }
    for (int riga = 0; riga < 37; ++riga) {
        EXPECT_TRUE(uguali(pixel(griglia, 30 * 16 + 8, riga * 16), riga % 5 ? linea : quinta)) << riga;
        EXPECT_TRUE(uguali(pixel(senza, 30 * 16 + 8, riga * 16), SFONDO));
    }
    // The last column and row are closed on their last pixel.
    EXPECT_TRUE(uguali(pixel(griglia, 799, 300), quinta));
    EXPECT_TRUE(uguali(pixel(griglia, 400 + 8, 591), linea));
    // A tile inside the lines keeps its colour, to its edge.
    EXPECT_TRUE(uguali(centro(griglia, 20, 20), colore_blocco(3)));
    EXPECT_TRUE(uguali(pixel(griglia, 20 * 16 + 1, 20 * 16 + 1), colore_blocco(3)));

    const SDL_Color bianco{255, 255, 255, 0}, nero{0, 0, 0, 0};
    for (int riga = 0; riga < 37; ++riga) {
        for (int colonna = 0; colonna < 50; ++colonna) {
            std::string atteso;
            if ((riga == 0 || riga == 36) && colonna % 5 == 0)
                atteso = std::to_string(colonna);
            else if ((colonna == 0 || colonna == 49) && riga % 5 == 0)
                atteso = std::to_string(riga);
            // Sand and white are light: their numbers are dark. Every
            // other cell here is dark.
            const bool chiara = (riga == 0 && colonna == 10) || (riga == 15 && colonna == 49);
            const SDL_Color penna = chiara ? nero : bianco;
            EXPECT_EQ(numero_in(griglia, riga, colonna, penna), atteso) << riga << "," << colonna;
            EXPECT_EQ(numero_in(senza, riga, colonna, penna), "") << riga << "," << colonna;
        }
    }
    // The ink leaves some of the tile's own colour to see.
    EXPECT_TRUE(uguali(pixel(griglia, 10 * 16 + 2, 2), colore_blocco(4)));
    EXPECT_TRUE(uguali(pixel(griglia, 5 * 16 + 2, 36 * 16 + 2), colore_blocco(1)));
    SDL_FreeSurface(griglia);
    SDL_FreeSurface(senza);
}

TEST(Anteprima, FileCortoLasciaIlRestoVuoto)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), std::string("\x05\0\0\0\x06", 5));
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "--bmp", "a.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    SDL_Surface* immagine = SDL_LoadBMP(cartella.file("a.bmp").c_str());
    ASSERT_NE(immagine, nullptr);
    EXPECT_TRUE(uguali(centro(immagine, 0, 0), colore_blocco(5)));
    EXPECT_TRUE(uguali(centro(immagine, 0, 1), colore_blocco(6)));
    EXPECT_TRUE(uguali(centro(immagine, 0, 2), SFONDO));
    SDL_FreeSurface(immagine);
}

// A level may carry its objective after the grid: the same level, the same
// picture, read from a file or from a FIFO whose writer sends the objective
// a little later, in parts, and sees every part taken. A file longer than
// that is drawn from its first 7400 bytes, as any file longer than a level.
TEST(Anteprima, UnObiettivoDopoLaGrigliaNonCambiaLImmagine)
{
    CartellaTemporanea cartella;
    const std::string griglia = livello({{1, 1, 1}, {20, 30, 3}, {36, 49, 16}});
    const std::string obiettivo = "Porta la chiave all'uscita, è già ora!";
    ASSERT_EQ(obiettivo.size(), 40u);
    scrivi_file(cartella.file("senza.map"), griglia);
    scrivi_file(cartella.file("con.map"), griglia + obiettivo);
    // Longer than any level with its objective: still its first 7400 bytes.
    scrivi_file(cartella.file("lungo.map"), griglia + std::string(1001, 'x'));
    ASSERT_EQ(::mkfifo(cartella.file("fifo.map").c_str(), 0666), 0);
    // A writer that comes late, as a program in a pipeline does.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<int> errori;
    std::thread scrittore([&] {
        const int fd = ::open(cartella.file("fifo.map").c_str(), O_WRONLY);
        if (fd < 0) {
            errori.push_back(errno);
            return;
        }
        for (const std::string& parte : {griglia, obiettivo.substr(0, 20), obiettivo.substr(20)}) {
            if (::write(fd, parte.data(), parte.size()) != static_cast<ssize_t>(parte.size()))
                errori.push_back(errno);
            std::this_thread::sleep_for(200ms);
        }
        ::close(fd);
    });
    for (const char* nome : {"senza", "con", "lungo", "fifo"}) {
        for (const bool con_griglia : {false, true}) {
            if (std::string(nome) == "fifo" && con_griglia)
                continue;  // one writer, one read
            std::vector<std::string> argomenti = {ANTEPRIMA_LIVELLO, std::string(nome) + ".map", "--bmp",
                                                  std::string(nome) + (con_griglia ? "-g" : "") + ".bmp"};
            if (con_griglia)
                argomenti.push_back("--griglia");
            const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
            EXPECT_EQ(esito.stato, 0) << nome << ": " << esito.errori;
            // Nothing of ours: under LeakSanitizer its summary may follow.
            EXPECT_EQ(esito.errori.find("anteprima_livello"), std::string::npos) << nome << ": " << esito.errori;
        }
    }
    scrittore.join();
    EXPECT_TRUE(errori.empty()) << "the FIFO's writer failed: " << std::strerror(errori.empty() ? 0 : errori[0]);
    const std::string atteso = contenuto_file(cartella.file("senza.bmp"));
    ASSERT_FALSE(atteso.empty());
    EXPECT_TRUE(contenuto_file(cartella.file("con.bmp")) == atteso) << "the objective changed the picture";
    EXPECT_TRUE(contenuto_file(cartella.file("fifo.bmp")) == atteso) << "the objective changed the picture (FIFO)";
    EXPECT_TRUE(contenuto_file(cartella.file("lungo.bmp")) == atteso) << "a longer file drawn otherwise";
    EXPECT_TRUE(contenuto_file(cartella.file("con-g.bmp")) == contenuto_file(cartella.file("senza-g.bmp")))
        << "the objective changed the picture with the grid";
}

TEST(Anteprima, FileIlleggibileDaMessaggioEStato1)
{
    CartellaTemporanea cartella;
    ::mkdir(cartella.file("cartella.map").c_str(), 0755);
    ::mkfifo(cartella.file("fifo.map").c_str(), 0666);  // and no writer comes
    const struct {
        std::vector<std::string> argomenti;
        std::string errori;
    } casi[] = {
        {{ANTEPRIMA_LIVELLO, "manca.map", "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere manca.map: ") + std::strerror(ENOENT) + "\n"},
        {{ANTEPRIMA_LIVELLO, "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere level.map: ") + std::strerror(ENOENT) + "\n"},
        {{ANTEPRIMA_LIVELLO, "cartella.map"},
         std::string("anteprima_livello: impossibile leggere cartella.map: ") + std::strerror(EISDIR) + "\n"},
        {{ANTEPRIMA_LIVELLO, "fifo.map", "--bmp", "x.bmp"},
         std::string("anteprima_livello: impossibile leggere fifo.map: ") + std::strerror(ENXIO) + "\n"},
    };
    for (const auto& caso : casi) {
        const Esito esito = esegui({caso.argomenti, "", cartella.percorso(), {}});
        EXPECT_EQ(esito.stato, 1);
        EXPECT_EQ(esito.errori, caso.errori);
    }
    EXPECT_FALSE(std::filesystem::exists(cartella.file("x.bmp")));
}

TEST(Anteprima, UnBmpDiSolaLetturaNonESostituito)
{
    // As an ordinary user, in a folder it may write: the picture's own
    // permission decides, as for any write.
    CartellaTemporanea cartella;
    std::filesystem::permissions(cartella.percorso(), std::filesystem::perms::all);
    scrivi_file(cartella.file("level.map"), livello({{1, 1, 2}}));
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "--bmp", "x.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    std::filesystem::permissions(cartella.file("x.bmp"), std::filesystem::perms(0444));
    const std::string prima = contenuto_file(cartella.file("x.bmp"));
    std::vector<std::string> argomenti = senza_privilegi(ANTEPRIMA_LIVELLO);
    argomenti.insert(argomenti.end(), {"--bmp", "x.bmp"});
    const Esito esito = esegui({argomenti, "", cartella.percorso(), {}});
    EXPECT_EQ(esito.stato, 1);
    // The first line: LeakSanitizer may add its report of SDL's leftovers.
    EXPECT_EQ(esito.errori.substr(0, esito.errori.find('\n') + 1),
              std::string("anteprima_livello: impossibile scrivere x.bmp: ") + std::strerror(EACCES) + "\n");
    EXPECT_EQ(contenuto_file(cartella.file("x.bmp")), prima);
    EXPECT_EQ(cartella.voci(), 2);
}

TEST(Anteprima, FinestraInUnDisplayVero)
{
    Xvfb x;
    ASSERT_FALSE(x.display().empty());
    ::setenv("DISPLAY", x.display().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), livello({{36, 0, 1}}));
    // SDL_Quit unloads the X libraries SDL opened, so LeakSanitizer can no
    // longer name their leftovers to suppress them. The --bmp tests run the
    // same drawing code with leak checks on.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    Terminale programma({ANTEPRIMA_LIVELLO}, cartella.percorso());

    const std::string finestra = punta_finestra("anteprima_livello");
    ASSERT_FALSE(finestra.empty()) << programma.errori();
    const std::string geometria = xdotool({"getwindowgeometry", finestra});
    EXPECT_NE(geometria.find("Geometry: 800x592"), std::string::npos) << geometria;
    // The title comes once the first frame is drawn: the file's name alone
    // while the pointer is off the tiles. A still picture has no frame rate.
    xdotool({"mousemove", "799", "599"});
    EXPECT_TRUE(titolo_diventa(finestra, "anteprima_livello level.map"));

    // Any key but Escape and q closes it as attendi_un_tasto waits. With
    // no window manager the keys go to the window under the pointer.
    xdotool({"mousemove", "--window", finestra, "10", "10"});
    xdotool({"keydown", "a"});
    std::this_thread::sleep_for(1300ms);
    EXPECT_EQ(programma.fine(0ms), -1);  // the pause is over; one more event is due
    xdotool({"keyup", "a"});
    EXPECT_EQ(programma.fine(5s), 0) << programma.errori();
}

// The preview in a window of a real X display, driven as a person would.
class InFinestra : public testing::Test {
protected:
    Xvfb x;
    CartellaTemporanea cartella;
    std::unique_ptr<Terminale> programma;
    std::string finestra;

    void SetUp() override
    {
        ASSERT_FALSE(x.display().empty());
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // as in FinestraInUnDisplayVero
    }

    void avvia(std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(), ANTEPRIMA_LIVELLO);
        programma = std::make_unique<Terminale>(argomenti, cartella.percorso());
        finestra = punta_finestra("anteprima_livello");
        ASSERT_FALSE(finestra.empty()) << programma->errori();
    }

    // The centre of a tile on screen; waits for it to take the colour. The
    // limit is for a loaded two-core machine, where the sanitized preview
    // beside the other tests takes seconds to draw its first frame.
    bool diventa(int riga, int colonna, Colore atteso, std::chrono::milliseconds limite = LIMITE_DISEGNO)
    {
        return punto_diventa(colonna * 16 + 8, riga * 16 + 8, atteso, limite);
    }

    // Pixel (x, y) of the window; waits for it to take the colour.
    bool punto_diventa(int px, int py, Colore atteso, std::chrono::milliseconds limite = LIMITE_DISEGNO)
    {
        return pixel_diventa(finestra, px, py, {atteso.r, atteso.g, atteso.b}, limite);
    }

    bool titolo_diventa(const std::string& atteso) { return ::titolo_diventa(finestra, atteso); }
};

TEST_F(InFinestra, SeguiRidisegnaAOgniSalvataggio)
{
    scrivi_file(cartella.file("mio.map"), livello({{36, 0, 1}}));
    avvia({"mio.map", "--segui"});
    xdotool({"mousemove", "799", "599"});  // off the tiles: the title names no cell
    ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));

    // The editor saves over it through a pipe.
    const Esito editor = esegui({{EDITOR_LIVELLI, "mio.map"}, "load\nfill 36 3,0,0\nsave\ny\nquit\n",
                                 cartella.percorso(), {}});
    ASSERT_EQ(editor.stato, 255) << editor.errori;
    EXPECT_TRUE(diventa(36, 0, colore_blocco(3)));
    EXPECT_TRUE(diventa(36, 49, colore_blocco(3)));

    // Replaced by rename, as many programs save.
    scrivi_file(cartella.file("nuovo"), livello({{0, 0, 2}}));
    ASSERT_EQ(std::rename(cartella.file("nuovo").c_str(), cartella.file("mio.map").c_str()), 0);
    EXPECT_TRUE(diventa(0, 0, colore_blocco(2)));
    EXPECT_TRUE(diventa(36, 0, SFONDO));

    // Removed: an empty level until the file comes back, and the title
    // says it is not there.
    std::filesystem::remove(cartella.file("mio.map"));
    EXPECT_TRUE(diventa(0, 0, SFONDO));
    EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map - file assente"));
    scrivi_file(cartella.file("mio.map"), livello({{5, 5, 9}}));
    EXPECT_TRUE(diventa(5, 5, colore_blocco(9)));
    EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map"));
    // A file of the same directory that is not ours changes nothing.
    scrivi_file(cartella.file("altro.map"), livello({{5, 5, 1}}));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(diventa(5, 5, colore_blocco(9), 0ms));
    EXPECT_EQ(programma->errori(), "");
}

// Beside an editor typed at: each unsaved change drawn as it is made, the
// title saying so; once it is saved, or the editor is gone, the file again.
TEST_F(InFinestra, SegueLeModificheNonSalvateDiUnEditor)
{
    scrivi_file(cartella.file("mio.map"), livello({{36, 0, 1}}));
    avvia({"mio.map", "--segui"});
    xdotool({"mousemove", "799", "599"});
    ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));
    {
        Terminale editor({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
        ASSERT_TRUE(editor.attendi("input@1> "));
        editor.digita("fill 10 4,0,0\r");
        ASSERT_TRUE(editor.attendi("input@10> "));
        EXPECT_TRUE(diventa(10, 25, colore_blocco(4)));
        EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map - modifiche non salvate"));
        editor.digita("add 3 7,0,0\r");
        ASSERT_TRUE(editor.attendi("input@10> "));
        EXPECT_TRUE(diventa(10, 3, colore_blocco(7)));
        editor.digita("undo\r");
        ASSERT_TRUE(editor.attendi("input@10> "));
        EXPECT_TRUE(diventa(10, 3, colore_blocco(4)));
        // Saved, the journal goes: the file's own picture, which is the same.
        editor.digita("save\r");
        ASSERT_TRUE(editor.attendi("vuoi sovrascriverlo? "));
        editor.digita("y\r");
        ASSERT_TRUE(editor.attendi("input@10> "));
        EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map"));
        EXPECT_TRUE(diventa(10, 25, colore_blocco(4), 0ms));
        // Changed again and killed: no live editor holds it, the file is drawn.
        editor.digita("fill 20 9,0,0\r");
        ASSERT_TRUE(editor.attendi("input@20> "));
        EXPECT_TRUE(diventa(20, 0, colore_blocco(9)));
        editor.segnala(SIGKILL);
        EXPECT_EQ(editor.fine(), 128 + SIGKILL);
    }
    EXPECT_TRUE(diventa(20, 0, SFONDO));
    EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map"));
    EXPECT_EQ(programma->errori(), "");
}

// An editor whose journal's first name is taken by a file that is not a
// journal keeps its journal under a later name: that one is drawn.
TEST_F(InFinestra, SegueIlGiornaleSottoUnAltroNome)
{
    scrivi_file(cartella.file("mio.map"), livello({{36, 0, 1}}));
    scrivi_file(cartella.file(".mio.map.giornale"), "appunti sul livello\n");
    avvia({"mio.map", "--segui"});
    xdotool({"mousemove", "799", "599"});
    ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));
    Terminale editor({EDITOR_LIVELLI, "mio.map"}, cartella.percorso());
    ASSERT_TRUE(editor.attendi("input@1> "));
    editor.digita("fill 10 4,0,0\r");
    ASSERT_TRUE(editor.attendi("input@10> "));
    EXPECT_TRUE(diventa(10, 25, colore_blocco(4)));
    EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map - modifiche non salvate"));
    editor.digita("quit\r");
    ASSERT_TRUE(editor.attendi("uscire lo stesso? "));
    editor.digita("y\r");
    EXPECT_EQ(editor.fine(), 255);
    EXPECT_TRUE(diventa(10, 25, SFONDO));
    EXPECT_TRUE(titolo_diventa("anteprima_livello mio.map"));
    EXPECT_EQ(contenuto_file(cartella.file(".mio.map.giornale")), "appunti sul livello\n");
    EXPECT_EQ(programma->errori(), "");
}

// A level file that is a link into the game's data: the saves land in the
// target's folder, and the link itself may be pointed elsewhere.
TEST_F(InFinestra, SeguiUnLegameEIlSuoBersaglio)
{
    std::filesystem::create_directories(cartella.file("gioco/dati"));
    std::filesystem::create_directories(cartella.file("livelli"));
    scrivi_file(cartella.file("gioco/dati/3.map"), livello({{36, 0, 1}}));
    scrivi_file(cartella.file("gioco/dati/4.map"), livello({{36, 0, 6}}));
    std::filesystem::create_symlink("../gioco/dati/3.map", cartella.file("livelli/3.map"));
    avvia({"livelli/3.map", "--segui"});
    ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));

    // The editor saves through the link, in place.
    const Esito editor = esegui({{EDITOR_LIVELLI, "3.map"}, "load\nfill 36 3,0,0\nsave\ny\nquit\n",
                                 cartella.file("livelli"), {}});
    ASSERT_EQ(editor.stato, 255) << editor.errori;
    EXPECT_TRUE(diventa(36, 49, colore_blocco(3)));
    // Another tool replaces the target by rename, in the target's folder.
    scrivi_file(cartella.file("gioco/dati/nuovo"), livello({{0, 0, 2}}));
    ASSERT_EQ(std::rename(cartella.file("gioco/dati/nuovo").c_str(), cartella.file("gioco/dati/3.map").c_str()), 0);
    EXPECT_TRUE(diventa(0, 0, colore_blocco(2)));
    // The link pointed at another level, as `ln -sfn` does it: by rename.
    std::filesystem::create_symlink(cartella.file("gioco/dati/4.map"), cartella.file("livelli/legame"));
    ASSERT_EQ(std::rename(cartella.file("livelli/legame").c_str(), cartella.file("livelli/3.map").c_str()), 0);
    EXPECT_TRUE(diventa(36, 0, colore_blocco(6)));
    EXPECT_TRUE(diventa(0, 0, SFONDO));
    // Now the new target's saves count, and the old one's do not.
    scrivi_file(cartella.file("gioco/dati/4.map"), livello({{5, 5, 9}}));
    EXPECT_TRUE(diventa(5, 5, colore_blocco(9)));
    scrivi_file(cartella.file("gioco/dati/3.map"), livello({{5, 5, 1}}));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(diventa(5, 5, colore_blocco(9), 0ms));
    // A link to a link, in a third folder: the last one's saves and its
    // own retargeting count too.
    std::filesystem::create_directories(cartella.file("altro"));
    std::filesystem::create_symlink("../gioco/dati/3.map", cartella.file("altro/catena"));
    std::filesystem::create_symlink("../altro/catena", cartella.file("livelli/legame"));
    ASSERT_EQ(std::rename(cartella.file("livelli/legame").c_str(), cartella.file("livelli/3.map").c_str()), 0);
    EXPECT_TRUE(diventa(5, 5, colore_blocco(1)));
    scrivi_file(cartella.file("gioco/dati/3.map"), livello({{5, 5, 11}}));
    EXPECT_TRUE(diventa(5, 5, colore_blocco(11)));
    std::filesystem::create_symlink("../gioco/dati/4.map", cartella.file("altro/nuova"));
    ASSERT_EQ(std::rename(cartella.file("altro/nuova").c_str(), cartella.file("altro/catena").c_str()), 0);
    EXPECT_TRUE(diventa(5, 5, colore_blocco(9)));
    EXPECT_EQ(programma->errori(), "");
}

// The level's folder replaced under the preview: moved away and made anew,
// or removed and made anew. Until the file is back the title says it is not
// there; then its saves redraw again.
TEST_F(InFinestra, SeguiLaCartellaRifattaConLoStessoNome)
{
    const std::function<void(const std::string&)> modi[] = {
        [this](const std::string& c) { std::filesystem::rename(c, cartella.file("livelli.vecchi")); },
        [](const std::string& c) { std::filesystem::remove_all(c); },
    };
    const char* nomi[] = {"moved away", "removed"};
    for (std::size_t i = 0; i < std::size(modi); ++i) {
        SCOPED_TRACE(nomi[i]);
        const std::string livelli = cartella.file("livelli");
        std::filesystem::remove_all(livelli);
        std::filesystem::remove_all(cartella.file("livelli.vecchi"));
        std::filesystem::create_directory(livelli);
        scrivi_file(livelli + "/3.map", livello({{36, 0, 1}}));
        avvia({"livelli/3.map", "--segui"});
        xdotool({"mousemove", "799", "599"});  // off the tiles: the title names no cell
        ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));
        EXPECT_TRUE(titolo_diventa("anteprima_livello livelli/3.map"));

        modi[i](livelli);
        EXPECT_TRUE(titolo_diventa("anteprima_livello livelli/3.map - file assente"));
        EXPECT_TRUE(diventa(36, 0, SFONDO));
        std::filesystem::create_directory(livelli);
        scrivi_file(livelli + "/3.map", livello({{36, 0, 3}}));
        EXPECT_TRUE(diventa(36, 0, colore_blocco(3)));
        EXPECT_TRUE(titolo_diventa("anteprima_livello livelli/3.map"));
        // And the next save in the new folder too.
        scrivi_file(livelli + "/3.map", livello({{36, 0, 4}}));
        EXPECT_TRUE(diventa(36, 0, colore_blocco(4)));
        EXPECT_EQ(programma->errori(), "");
        programma->segnala(SIGTERM);
        EXPECT_EQ(programma->fine(3s), 0);
        programma.reset();
    }
}

// The level's folder is a link to the game's data, straight or through a
// second link: a save there redraws; once a link on the way is gone the
// path leads nowhere, so the picture is the empty grid and the title says
// so; the link made again brings the level back, and its saves count.
TEST_F(InFinestra, SeguiUnaCartellaCheEUnLegame)
{
    struct Caso {
        const char* nome;
        const char* tolto;  // the link removed, and made again
        const char* bersaglio;
    };
    const Caso casi[] = {
        {"livelli -> gioco/dati, livelli removed", "livelli", "gioco/dati"},
        {"livelli -> su/catena -> ../gioco/dati, su/catena removed", "su/catena", "../gioco/dati"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        std::filesystem::remove_all(cartella.file("su"));
        std::filesystem::remove_all(cartella.file("livelli"));
        std::filesystem::create_directories(cartella.file("gioco/dati"));
        std::filesystem::create_directories(cartella.file("su"));
        std::filesystem::create_directory_symlink("../gioco/dati", cartella.file("su/catena"));
        std::filesystem::create_directory_symlink(caso.tolto == std::string("livelli") ? "gioco/dati" : "su/catena",
                                                  cartella.file("livelli"));
        scrivi_file(cartella.file("gioco/dati/3.map"), livello({{36, 0, 1}}));
        avvia({"livelli/3.map", "--segui"});
        xdotool({"mousemove", "799", "599"});  // off the tiles: the title names no cell
        ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));
        scrivi_file(cartella.file("gioco/dati/3.map"), livello({{36, 0, 3}}));
        ASSERT_TRUE(diventa(36, 0, colore_blocco(3)));

        std::filesystem::remove(cartella.file(caso.tolto));
        EXPECT_TRUE(titolo_diventa("anteprima_livello livelli/3.map - file assente"));
        EXPECT_TRUE(diventa(36, 0, SFONDO));
        std::filesystem::create_directory_symlink(caso.bersaglio, cartella.file(caso.tolto));
        EXPECT_TRUE(diventa(36, 0, colore_blocco(3)));
        EXPECT_TRUE(titolo_diventa("anteprima_livello livelli/3.map"));
        scrivi_file(cartella.file("gioco/dati/3.map"), livello({{36, 0, 4}}));
        EXPECT_TRUE(diventa(36, 0, colore_blocco(4)));
        EXPECT_EQ(programma->errori(), "");
        programma->segnala(SIGTERM);
        EXPECT_EQ(programma->fine(3s), 0);
        programma.reset();
    }
}

// The game's data holds a hard link of the level: a save through it, in
// place, changes the same file under a name the preview never sees in a
// folder's events. Once the level is replaced by rename, the old file's
// saves are another file's and the new one's count, by any of its names.
TEST_F(InFinestra, SeguiUnLegameFisico)
{
    std::filesystem::create_directories(cartella.file("livelli"));
    std::filesystem::create_directories(cartella.file("gioco"));
    scrivi_file(cartella.file("livelli/a.map"), livello({{36, 0, 1}}));
    std::filesystem::create_hard_link(cartella.file("livelli/a.map"), cartella.file("gioco/b.map"));
    avvia({"livelli/a.map", "--segui"});
    ASSERT_TRUE(diventa(36, 0, colore_blocco(1)));

    // The editor saves through the other name, in place.
    const Esito editor = esegui({{EDITOR_LIVELLI, "b.map"}, "load\nfill 36 3,0,0\nsave\ny\nquit\n",
                                 cartella.file("gioco"), {}});
    ASSERT_EQ(editor.stato, 255) << editor.errori;
    EXPECT_TRUE(diventa(36, 49, colore_blocco(3)));
    // A writer that has not closed it yet: what it wrote shows already.
    {
        const int fd = ::open(cartella.file("gioco/b.map").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const std::string byte = livello({{5, 5, 9}});
        EXPECT_EQ(::pwrite(fd, byte.data(), byte.size(), 0), static_cast<ssize_t>(byte.size()));
        EXPECT_TRUE(diventa(5, 5, colore_blocco(9)));
        ::close(fd);
    }
    // Replaced by rename: b.map is another file now, and the new one's
    // hard link is the one that counts.
    scrivi_file(cartella.file("livelli/nuovo"), livello({{0, 0, 2}}));
    ASSERT_EQ(std::rename(cartella.file("livelli/nuovo").c_str(), cartella.file("livelli/a.map").c_str()), 0);
    EXPECT_TRUE(diventa(0, 0, colore_blocco(2)));
    std::filesystem::create_hard_link(cartella.file("livelli/a.map"), cartella.file("gioco/c.map"));
    const Esito di_nuovo = esegui({{EDITOR_LIVELLI, "c.map"}, "load\nfill 20 4,0,0\nsave\ny\nquit\n",
                                   cartella.file("gioco"), {}});
    ASSERT_EQ(di_nuovo.stato, 255) << di_nuovo.errori;
    EXPECT_TRUE(diventa(20, 10, colore_blocco(4)));
    const Esito vecchio = esegui({{EDITOR_LIVELLI, "b.map"}, "load\nfill 30 5,0,0\nsave\ny\nquit\n",
                                  cartella.file("gioco"), {}});
    ASSERT_EQ(vecchio.stato, 255) << vecchio.errori;
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(diventa(30, 10, SFONDO, 0ms));
    EXPECT_EQ(programma->errori(), "");
}

// The window keeps no copy of its picture: covered by another window, or
// unmapped and mapped again as a window manager minimises and restores it,
// it is drawn anew, in both modes.
TEST_F(InFinestra, RidisegnaQuandoTornaVisibile)
{
    scrivi_file(cartella.file("level.map"), livello({{1, 1, 1}, {20, 30, 3}}));
    const Rgb magenta{255, 0, 255};
    for (const bool segui : {false, true}) {
        SCOPED_TRACE(segui ? "with --segui" : "one-shot");
        avvia(segui ? std::vector<std::string>{"--segui"} : std::vector<std::string>{});
        ASSERT_TRUE(diventa(1, 1, colore_blocco(1)));
        ASSERT_EQ(esegui({{COPRI_FINESTRA, "300"}, "", "", {}}).stato, 0);
        EXPECT_TRUE(diventa(1, 1, colore_blocco(1)));
        EXPECT_TRUE(diventa(20, 30, colore_blocco(3)));
        EXPECT_TRUE(diventa(5, 5, SFONDO));
        EXPECT_NE(pixel_finestra(finestra, 0, 0), magenta);

        xdotool({"windowunmap", "--sync", finestra});
        xdotool({"windowmap", "--sync", finestra});
        EXPECT_TRUE(diventa(20, 30, colore_blocco(3)));
        EXPECT_TRUE(diventa(5, 5, SFONDO));
        programma->segnala(SIGTERM);
        EXPECT_EQ(programma->fine(3s), 0);
        programma.reset();
    }
}

// g shows the grid and hides it again, in both modes, without closing the
// one-shot window; --griglia opens it with the grid on. The colours on
// screen are those of the grid in the BMP.
TEST_F(InFinestra, GMostraENascondeLaGriglia)
{
    scrivi_file(cartella.file("level.map"), livello({{20, 20, 3}}));
    ASSERT_EQ(esegui({{ANTEPRIMA_LIVELLO, "--griglia", "--bmp", "g.bmp"}, "", cartella.percorso(), {}}).stato, 0);
    SDL_Surface* immagine = SDL_LoadBMP(cartella.file("g.bmp").c_str());
    ASSERT_NE(immagine, nullptr);
    const SDL_Color letto = pixel(immagine, 5 * 16, 3 * 16 + 8);  // a fifth column's line
    SDL_FreeSurface(immagine);
    const Colore quinta{letto.r, letto.g, letto.b};
    ASSERT_FALSE(uguali(quinta, SFONDO));
    const int px = 5 * 16, py = 3 * 16 + 8;
    for (const bool segui : {false, true}) {
        SCOPED_TRACE(segui ? "with --segui" : "one-shot");
        avvia(segui ? std::vector<std::string>{"--segui"} : std::vector<std::string>{});
        ASSERT_TRUE(diventa(20, 20, colore_blocco(3)));
        EXPECT_TRUE(punto_diventa(px, py, SFONDO, 0ms));
        xdotool({"key", "g"});
        EXPECT_TRUE(punto_diventa(px, py, quinta));
        EXPECT_TRUE(diventa(20, 20, colore_blocco(3), 0ms));
        xdotool({"key", "g"});
        EXPECT_TRUE(punto_diventa(px, py, SFONDO));
        EXPECT_EQ(programma->fine(0ms), -1) << "g closed the window";
        xdotool({"key", "Escape"});
        EXPECT_EQ(programma->fine(3s), 0) << programma->errori();
        programma.reset();
    }
    avvia({"--griglia"});
    EXPECT_TRUE(punto_diventa(px, py, quinta));
    xdotool({"key", "g"});
    EXPECT_TRUE(punto_diventa(px, py, SFONDO));
    programma->segnala(SIGTERM);
    EXPECT_EQ(programma->fine(3s), 0);
}

TEST_F(InFinestra, IlTitoloDiceLaCellaSottoIlMouse)
{
    // Each byte of the cell set, so a swapped or lost component shows.
    std::string byte = livello({});
    const std::size_t p = (36 * 50 + 5) * 4;
    byte[p] = 17;
    byte[p + 1] = static_cast<char>(200);
    byte[p + 2] = 0x34;
    byte[p + 3] = 0x12;
    scrivi_file(cartella.file("level.map"), byte);
    avvia({"--segui"});
    xdotool({"mousemove", "--window", finestra, std::to_string(5 * 16 + 3), std::to_string(36 * 16 + 15)});
    EXPECT_TRUE(titolo_diventa("anteprima_livello level.map - riga 36 colonna 5: 17,200,4660"));
    xdotool({"mousemove", "--window", finestra, "799", "0"});
    EXPECT_TRUE(titolo_diventa("anteprima_livello level.map - riga 0 colonna 49: 0,0,0"));
    // Away from the window: the file's name alone again.
    xdotool({"mousemove", "799", "599"});
    EXPECT_TRUE(titolo_diventa("anteprima_livello level.map"));
}

TEST_F(InFinestra, SiChiudeConEscQPulsanteESegnali)
{
    scrivi_file(cartella.file("level.map"), livello({{1, 1, 1}}));
    const std::function<void(Terminale&, const std::string&)> modi[] = {
        [](Terminale&, const std::string&) { xdotool({"key", "Escape"}); },
        [](Terminale&, const std::string&) { xdotool({"key", "q"}); },
        [](Terminale&, const std::string& id) { esegui({{CHIUDI_FINESTRA, id}, "", "", {}}); },
        [](Terminale& p, const std::string&) { p.segnala(SIGINT); },
        [](Terminale& p, const std::string&) { p.segnala(SIGTERM); },
    };
    const char* nomi[] = {"Escape", "q", "close button", "SIGINT", "SIGTERM"};
    for (const bool segui : {false, true}) {
        for (std::size_t i = 0; i < std::size(modi); ++i) {
            SCOPED_TRACE(std::string(nomi[i]) + (segui ? " with --segui" : " one-shot"));
            avvia(segui ? std::vector<std::string>{"--segui"} : std::vector<std::string>{});
            ASSERT_TRUE(diventa(1, 1, colore_blocco(1)));
            const auto inizio = std::chrono::steady_clock::now();
            modi[i](*programma, finestra);
            // A second, as a person sees it; the limit leaves room for a
            // loaded machine.
            EXPECT_EQ(programma->fine(3s), 0) << programma->errori();
            EXPECT_LT(std::chrono::steady_clock::now() - inizio, 1500ms);
            programma.reset();
        }
    }
}

TEST_F(InFinestra, UnFileIlleggibileTieneLUltimaImmagine)
{
    // Root reads any file, so the preview runs as nobody.
    std::filesystem::permissions(cartella.percorso(), std::filesystem::perms(0777));
    scrivi_file(cartella.file("level.map"), livello({{2, 2, 4}}));
    std::filesystem::permissions(cartella.file("level.map"), std::filesystem::perms(0666));
    std::vector<std::string> argomenti = senza_privilegi(ANTEPRIMA_LIVELLO);
    argomenti.push_back("--segui");
    programma = std::make_unique<Terminale>(argomenti, cartella.percorso());
    finestra = punta_finestra("anteprima_livello");
    ASSERT_FALSE(finestra.empty()) << programma->errori();
    ASSERT_TRUE(diventa(2, 2, colore_blocco(4)));

    std::filesystem::permissions(cartella.file("level.map"), std::filesystem::perms::none);
    std::this_thread::sleep_for(300ms);
    std::filesystem::permissions(cartella.file("level.map"), std::filesystem::perms::owner_write);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(diventa(2, 2, colore_blocco(4), 0ms));
    EXPECT_EQ(programma->errori(), std::string("anteprima_livello: impossibile leggere level.map: ") +
                                       std::strerror(EACCES) + "\n");
    // Readable again, and saved: drawn, and the next failure is told again.
    std::filesystem::permissions(cartella.file("level.map"), std::filesystem::perms(0666));
    scrivi_file(cartella.file("level.map"), livello({{2, 2, 5}}));
    EXPECT_TRUE(diventa(2, 2, colore_blocco(5)));
    programma->segnala(SIGTERM);
    EXPECT_EQ(programma->fine(3s), 0);
}

TEST_F(InFinestra, SeguireUnaFifoNonFermaLaFinestra)
{
    // A writer that holds the FIFO and sends nothing: the preview says it
    // cannot follow it, and the window still answers at once.
    ASSERT_EQ(::mkfifo(cartella.file("level.map").c_str(), 0666), 0);
    const ScrittoreFifo scrittore(cartella.file("level.map"), SCRITTORE_MUTO);
    const std::function<void(Terminale&, const std::string&)> modi[] = {
        [](Terminale&, const std::string&) { xdotool({"key", "Escape"}); },
        [](Terminale&, const std::string& id) { esegui({{CHIUDI_FINESTRA, id}, "", "", {}}); },
        [](Terminale& p, const std::string&) { p.segnala(SIGTERM); },
    };
    const char* nomi[] = {"Escape", "close button", "SIGTERM"};
    for (std::size_t i = 0; i < std::size(modi); ++i) {
        SCOPED_TRACE(nomi[i]);
        avvia({"--segui"});
        EXPECT_TRUE(diventa(0, 0, SFONDO));
        const auto inizio = std::chrono::steady_clock::now();
        modi[i](*programma, finestra);
        EXPECT_EQ(programma->fine(3s), 0) << "the window did not close";
        EXPECT_LT(std::chrono::steady_clock::now() - inizio, 1500ms);
        EXPECT_EQ(programma->errori(), std::string("anteprima_livello: impossibile leggere level.map: ") +
                                           std::strerror(ENOTSUP) + "\n");
        programma.reset();
    }
}

TEST(Anteprima, SenzaDisplayLoDiceEFinisce)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), livello({}));
    // It must end at once; a preview that waits is the fault.
    Avvio avvio{{ANTEPRIMA_LIVELLO}, "", cartella.percorso(), {}};
    avvio.limite = std::chrono::seconds(30);
    Esito esito = esegui(avvio);
    EXPECT_EQ(esito.stato, 1);
    EXPECT_EQ(esito.errori, "anteprima_livello: nessun display: usare --bmp FILE\n");
    // A DISPLAY that names no server: SDL falls back to a driver without a
    // window (off-screen on SDL2, ASCII art on classic SDL). SDL_Quit then
    // unloads the X libraries, and LeakSanitizer can no longer name their
    // leftovers: leak checks off, as for the window tests.
    ::setenv("DISPLAY", ":9999", 1);
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    esito = esegui(avvio);
    EXPECT_EQ(esito.stato, 1);
    EXPECT_TRUE(esito.errori.ends_with("anteprima_livello: nessun display: usare --bmp FILE\n")) << esito.errori;
}

TEST(Anteprima, UnBmpNonRiuscitoNonLasciaMezzoFile)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), livello({{1, 1, 1}}));
    scrivi_bmp(cartella.file("vecchio.bmp"));
    const std::string prima = contenuto_file(cartella.file("vecchio.bmp"));
    // Under a size limit (SIGXFSZ at its default, as after `ulimit -f`).
    const Esito esito = esegui({{ANTEPRIMA_LIVELLO, "--bmp", "vecchio.bmp"}, "", cartella.percorso(),
                                con_limite_file(65536)});
    EXPECT_EQ(esito.stato, 1);
    EXPECT_TRUE(esito.errori.starts_with("anteprima_livello: impossibile scrivere vecchio.bmp: ")) << esito.errori;
    EXPECT_EQ(contenuto_file(cartella.file("vecchio.bmp")), prima);
    EXPECT_EQ(cartella.voci(), 2);  // no temporary left behind
}

// OUT named by mistake: the arguments swapped, a text, a level that starts
// as a BMP does, a FIFO, a directory. Each is left as it was.
TEST(Anteprima, IlBmpNonScriveSuCioCheNonEUnImmagine)
{
    CartellaTemporanea cartella;
    const std::string mappa = livello({{1, 1, 1}});
    scrivi_file(cartella.file("level.map"), mappa);
    scrivi_bmp(cartella.file("x.bmp"));
    const std::string figura = contenuto_file(cartella.file("x.bmp"));
    std::string quasi = livello({{0, 0, 'B'}, {20, 3, 2}});
    quasi[1] = 'M';
    scrivi_file(cartella.file("bm.map"), quasi);
    scrivi_file(cartella.file("note.txt"), "appunti del livello 3\n");
    ASSERT_EQ(::mkfifo(cartella.file("tubo").c_str(), 0644), 0);
    ::mkdir(cartella.file("cartella").c_str(), 0755);
    const struct {
        std::vector<std::string> argomenti;
        std::string uscita;
    } casi[] = {
        {{"--bmp", "level.map", "x.bmp"}, "level.map"},
        {{"--bmp", "note.txt"}, "note.txt"},
        {{"--bmp", "bm.map"}, "bm.map"},
        {{"--bmp", "tubo"}, "tubo"},
        {{"--bmp", "cartella"}, "cartella"},
    };
    for (const auto& caso : casi) {
        std::vector<std::string> argomenti = caso.argomenti;
        argomenti.insert(argomenti.begin(), ANTEPRIMA_LIVELLO);
        Avvio avvio{argomenti, "", cartella.percorso(), {}};
        avvio.limite = std::chrono::seconds(30);  // a FIFO must not hold it
        const Esito esito = esegui(avvio);
        EXPECT_EQ(esito.stato, 1) << caso.uscita;
        EXPECT_EQ(esito.errori, "anteprima_livello: " + caso.uscita +
                                    " non è un'immagine BMP: non viene sovrascritto\n");
    }
    EXPECT_EQ(contenuto_file(cartella.file("level.map")), mappa);
    EXPECT_EQ(contenuto_file(cartella.file("x.bmp")), figura);
    EXPECT_EQ(contenuto_file(cartella.file("bm.map")), quasi);
    EXPECT_EQ(contenuto_file(cartella.file("note.txt")), "appunti del livello 3\n");
    EXPECT_TRUE(std::filesystem::is_fifo(cartella.file("tubo")));
    EXPECT_TRUE(std::filesystem::is_empty(cartella.file("cartella")));
    EXPECT_EQ(cartella.voci(), 6);
}

// What may be replaced: an earlier picture, an empty file (as mktemp makes
// it), a link to a picture, nothing at all.
TEST(Anteprima, IlBmpSostituisceUnaFiguraUnFileVuotoONiente)
{
    CartellaTemporanea cartella;
    scrivi_file(cartella.file("level.map"), livello({{1, 1, 1}}));
    scrivi_bmp(cartella.file("vecchia.bmp"));
    scrivi_file(cartella.file("vuoto.bmp"), "");
    scrivi_bmp(cartella.file("bersaglio.bmp"));
    std::filesystem::create_symlink("bersaglio.bmp", cartella.file("legame.bmp"));
    for (const char* uscita : {"vecchia.bmp", "vuoto.bmp", "legame.bmp", "nuova.bmp"}) {
        const Esito esito = esegui({{ANTEPRIMA_LIVELLO, "--bmp", uscita}, "", cartella.percorso(), {}});
        EXPECT_EQ(esito.stato, 0) << uscita << ": " << esito.errori;
        SDL_Surface* immagine = SDL_LoadBMP(cartella.file(uscita).c_str());
        ASSERT_NE(immagine, nullptr) << uscita;
        EXPECT_TRUE(uguali(centro(immagine, 1, 1), colore_blocco(1))) << uscita;
        SDL_FreeSurface(immagine);
    }
}

TEST(Anteprima, UsoEOpzioni)
{
    Esito esito = esegui({{ANTEPRIMA_LIVELLO, "--help"}, "", "", {}});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_TRUE(esito.uscita.starts_with("usage: anteprima_livello [FILE] [--griglia] [--segui | --bmp OUT.bmp]\n"));
    EXPECT_EQ(esito.errori, "");
    const std::string uso = esito.uscita;
    // What was wrong first, as getopt says it, then the usage.
    const std::pair<std::vector<std::string>, std::string> sbagliati[] = {
        {{"--segui", "--bmp", "x.bmp"}, "le opzioni '--segui' e '--bmp' non vanno insieme"},
        {{"--bmp"}, "l'opzione '--bmp' richiede un argomento"},
        {{"-x"}, "opzione non riconosciuta '-x'"},
    };
    for (const auto& [parole, sbaglio] : sbagliati) {
        std::vector<std::string> argomenti = parole;
        argomenti.insert(argomenti.begin(), ANTEPRIMA_LIVELLO);
        esito = esegui({argomenti, "", "", {}});
        EXPECT_EQ(esito.stato, 1) << parole[0];
        EXPECT_EQ(esito.errori, "anteprima_livello: " + sbaglio + "\n" + uso);
        EXPECT_EQ(esito.uscita, "");
    }
    esito = esegui({{ANTEPRIMA_LIVELLO, "--version"}, "", "", {}});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.uscita, std::string("anteprima_livello ") + LIVELLI_VERSIONE + "\n");
    EXPECT_EQ(esito.errori, "");
}

}  // namespace
