// SPDX-License-Identifier: GPL-3.0-or-later
// init, attendi_un_tasto and crea_superficie with real SDL under its dummy
// video driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "pixel.h"
#include "vidaux.h"

// A seam on the surfaces that pass through vidaux and the tests: the link
// wraps SDL's calls, so a surface made and never freed shows in the count
// (the leak checker cannot tell it from SDL's own leftovers).
extern "C" {
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface*);
void __real_SDL_FreeSurface(SDL_Surface*);

int superfici_vive = 0;

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int bpp, Uint32 r, Uint32 g,
                                         Uint32 b, Uint32 a)
{
    SDL_Surface* superficie = __real_SDL_CreateRGBSurface(flags, w, h, bpp, r, g, b, a);
    superfici_vive += superficie != nullptr;
    return superficie;
}

SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* origine)
{
    SDL_Surface* superficie = __real_SDL_DisplayFormat(origine);
    superfici_vive += superficie != nullptr;
    return superficie;
}

void __wrap_SDL_FreeSurface(SDL_Surface* superficie)
{
    superfici_vive -= superficie != nullptr;
    __real_SDL_FreeSurface(superficie);
}
}

namespace {

class Vidaux : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SDL starts threads: death tests must re-run the binary, not fork.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

TEST_F(Vidaux, InitDaLoSchermoDellaDimensioneChiesta)
{
    SDL_Surface* schermo = init(64, 48, 32);
    ASSERT_NE(schermo, nullptr);
    EXPECT_EQ(schermo->w, 64);
    EXPECT_EQ(schermo->h, 48);
    EXPECT_EQ(schermo->format->BitsPerPixel, 32);
    EXPECT_EQ(SDL_GetVideoSurface(), schermo);
}

TEST_F(Vidaux, SenzaModoVideoIlProcessoTerminaCon255)
{
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "driver_che_non_esiste", 1);
            init(64, 48, 32);
        },
        testing::ExitedWithCode(255),
        "Errore inizilizzazione libreria SDL: .*\n(.|\n)*Errore impostazione modo video: .*\n");
}

TEST_F(Vidaux, OgniPixelHaIlColoreChiesto)
{
    init(64, 48, 32);
    const SDL_Color colori[] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0},
                                {18, 52, 86, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};
    for (const SDL_Color& colore : colori) {
        SDL_Surface* superficie = crea_superficie(32, 16, 32, colore);
        ASSERT_NE(superficie, nullptr);
        EXPECT_EQ(superficie->w, 32);
        EXPECT_EQ(superficie->h, 16);
        EXPECT_EQ(superficie->format->BitsPerPixel, SDL_GetVideoSurface()->format->BitsPerPixel);
        int sbagliati = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                const SDL_Color c = pixel(superficie, x, y);
                sbagliati += c.r != colore.r || c.g != colore.g || c.b != colore.b;
            }
        }
        EXPECT_EQ(sbagliati, 0) << int(colore.r) << "," << int(colore.g) << "," << int(colore.b);
        SDL_FreeSurface(superficie);
    }
}

TEST_F(Vidaux, CreaSuperficieLiberaLaSuperficieIntermedia)
{
    init(64, 48, 32);
    superfici_vive = 0;
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* superficie = crea_superficie(16, 16, 32, SDL_Color{1, 2, 3, 0});
        ASSERT_NE(superficie, nullptr);
        EXPECT_EQ(superfici_vive, 1);  // only the caller's
        SDL_FreeSurface(superficie);
    }
    EXPECT_EQ(crea_superficie(1 << 20, 1 << 20, 32, SDL_Color{1, 2, 3, 0}), nullptr);
    EXPECT_EQ(superfici_vive, 0);
}

TEST_F(Vidaux, RichiesteImpossibiliDannoNull)
{
    init(64, 48, 32);
    const SDL_Color rosso{255, 0, 0, 0};
    EXPECT_EQ(crea_superficie(-1, 16, 32, rosso), nullptr);
    EXPECT_EQ(crea_superficie(16, -1, 32, rosso), nullptr);
    EXPECT_EQ(crea_superficie(1 << 20, 1 << 20, 32, rosso), nullptr);
}

// Events for attendi_un_tasto, pushed now or from SDL's timer thread later.
void spingi(Uint8 tipo)
{
    SDL_Event evento{};
    evento.type = tipo;
    if (tipo == SDL_KEYDOWN)
        evento.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&evento);
}

Uint32 spingi_piu_tardi(Uint32, void* tipo)
{
    spingi(static_cast<Uint8>(reinterpret_cast<std::uintptr_t>(tipo)));
    return 0;
}

SDL_TimerID tra(Uint32 ms, Uint8 tipo)
{
    return SDL_AddTimer(ms, spingi_piu_tardi, reinterpret_cast<void*>(std::uintptr_t{tipo}));
}

// How long attendi_un_tasto itself took, in SDL's milliseconds.
Uint32 durata_attesa()
{
    const Uint32 inizio = SDL_GetTicks();
    attendi_un_tasto();
    return SDL_GetTicks() - inizio;
}

void svuota_coda()
{
    SDL_Event evento;
    while (SDL_PollEvent(&evento)) {
    }
}

bool prossimo_e(Uint8 tipo)
{
    SDL_Event evento;
    return SDL_PollEvent(&evento) && evento.type == tipo;
}

TEST_F(Vidaux, AttesaUnSecondoDopoIlTastoPoiUnAltroEvento)
{
    init(64, 48, 32);
    svuota_coda();
    // The further event is already there at 200 ms: only the pause keeps
    // the routine from returning then.
    spingi(SDL_KEYDOWN);
    tra(200, SDL_USEREVENT);
    const Uint32 durata = durata_attesa();
    EXPECT_GE(durata, 1000u);
    EXPECT_LT(durata, 1900u);
    EXPECT_FALSE(prossimo_e(SDL_USEREVENT));  // it was the one dropped

    // Without a key, no other event ends the wait.
    svuota_coda();
    tra(100, SDL_MOUSEMOTION);
    tra(300, SDL_KEYDOWN);
    tra(1600, SDL_USEREVENT);
    EXPECT_GE(durata_attesa(), 1550u);
}

TEST_F(Vidaux, UnaRichiestaDiUscitaFinisceLAttesaERestaInCoda)
{
    init(64, 48, 32);
    const struct {
        const char* quando;
        std::vector<std::pair<Uint32, Uint8>> eventi;  // at ms, type
        Uint32 entro;                                  // the routine's bound
    } casi[] = {
        {"before any key", {{0, SDL_QUIT}}, 300},
        {"while waiting for a key", {{300, SDL_MOUSEMOTION}, {400, SDL_QUIT}}, 800},
        {"in the pause", {{0, SDL_KEYDOWN}, {200, SDL_QUIT}}, 900},
        {"as the further event", {{0, SDL_KEYDOWN}, {1200, SDL_QUIT}}, 1700},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.quando);
        svuota_coda();
        std::vector<SDL_TimerID> timer;
        for (const auto& [ms, tipo] : caso.eventi) {
            if (ms == 0)
                spingi(tipo);
            else
                timer.push_back(tra(ms, tipo));
        }
        // Should the quit be swallowed, these end the wait all the same.
        timer.push_back(tra(2500, SDL_KEYDOWN));
        timer.push_back(tra(4000, SDL_USEREVENT));
        EXPECT_LT(durata_attesa(), caso.entro);
        EXPECT_TRUE(prossimo_e(SDL_QUIT));
        for (SDL_TimerID id : timer)
            SDL_RemoveTimer(id);
    }
}

TEST_F(Vidaux, SenzaInitCreaSuperficieDaNull)
{
    // No video mode yet: SDL_DisplayFormat has nothing to convert to.
    EXPECT_EXIT(std::exit(crea_superficie(8, 8, 32, SDL_Color{1, 2, 3, 0}) == nullptr ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

}  // namespace
