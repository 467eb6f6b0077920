// anteprima_livello: the picture it draws of a fixture level, read back from
// its BMP; its errors; and its window in a real X display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "processo.h"
#include "tavolozza.h"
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

SDL_Color centro(SDL_Surface* immagine, int riga, int colonna)
{
    const int x = colonna * 16 + 8, y = riga * 16 + 8;
    SDL_LockSurface(immagine);
    const auto* p = static_cast<const Uint8*>(immagine->pixels) + y * immagine->pitch +
                    x * immagine->format->BytesPerPixel;
    Uint32 valore = 0;
    for (int i = 0; i < immagine->format->BytesPerPixel; ++i)
        valore |= static_cast<Uint32>(p[i]) << (8 * i);
    SDL_UnlockSurface(immagine);
    SDL_Color c{};
    SDL_GetRGB(valore, immagine->format, &c.r, &c.g, &c.b);
    return c;
}

bool uguali(SDL_Color x, SDL_Color y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b;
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
    for (const Tessera& t : tessere) {
        EXPECT_TRUE(uguali(centro(immagine, t.riga, t.colonna), colore_blocco(t.valore)))
            << t.riga << "," << t.colonna;
    }
    for (const auto& [riga, colonna] : {std::pair{0, 0}, {36, 0}, {0, 49}, {1, 2}, {2, 1}})
        EXPECT_TRUE(uguali(centro(immagine, riga, colonna), SFONDO)) << riga << "," << colonna;
    EXPECT_TRUE(uguali(colore_blocco(17), colore_blocco(1)));
    SDL_FreeSurface(immagine);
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

TEST(Anteprima, FileIlleggibileDaMessaggioEStato1)
{
    CartellaTemporanea cartella;
    ::mkdir(cartella.file("cartella.map").c_str(), 0755);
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
    };
    for (const auto& caso : casi) {
        const Esito esito = esegui({caso.argomenti, "", cartella.percorso(), {}});
        EXPECT_EQ(esito.stato, 1);
        EXPECT_EQ(esito.errori, caso.errori);
    }
    EXPECT_FALSE(std::filesystem::exists(cartella.file("x.bmp")));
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
    // The title comes once the first frame is drawn and timed.
    std::string titolo;
    for (int i = 0; i < 100 && titolo.find(" fps") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        titolo = xdotool({"getwindowname", finestra});
    }
    EXPECT_NE(titolo.find("level.map"), std::string::npos) << titolo;
    EXPECT_NE(titolo.find(" fps"), std::string::npos) << titolo;

    xdotool({"keydown", "q"});
    std::this_thread::sleep_for(1300ms);
    EXPECT_EQ(programma.fine(0ms), -1);  // the pause is over; one more event is due
    xdotool({"keyup", "q"});
    EXPECT_EQ(programma.fine(5s), 0) << programma.errori();
}

}  // namespace
