// init and crea_superficie with real SDL under its dummy video driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vidaux.h"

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

// The colour of pixel (x, y), read back through the surface's own format.
SDL_Color pixel(SDL_Surface* superficie, int x, int y)
{
    SDL_LockSurface(superficie);
    const auto* riga = static_cast<const Uint8*>(superficie->pixels) + y * superficie->pitch;
    Uint32 valore = 0;
    const int byte = superficie->format->BytesPerPixel;
    for (int i = 0; i < byte; ++i)  // little-endian host
        valore |= static_cast<Uint32>(riga[x * byte + i]) << (8 * i);
    SDL_UnlockSurface(superficie);
    SDL_Color c{};
    SDL_GetRGB(valore, superficie->format, &c.r, &c.g, &c.b);
    return c;
}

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

TEST_F(Vidaux, RichiesteImpossibiliDannoNull)
{
    init(64, 48, 32);
    const SDL_Color rosso{255, 0, 0, 0};
    EXPECT_EQ(crea_superficie(-1, 16, 32, rosso), nullptr);
    EXPECT_EQ(crea_superficie(16, -1, 32, rosso), nullptr);
    EXPECT_EQ(crea_superficie(1 << 20, 1 << 20, 32, rosso), nullptr);
}

TEST_F(Vidaux, SenzaInitCreaSuperficieDaNull)
{
    // No video mode yet: SDL_DisplayFormat has nothing to convert to.
    EXPECT_EXIT(std::exit(crea_superficie(8, 8, 32, SDL_Color{1, 2, 3, 0}) == nullptr ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

}  // namespace
