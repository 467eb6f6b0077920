// SPDX-License-Identifier: GPL-3.0-or-later
// Tileset pictures: a colour per tile and its value in a 3 x 5 pixel font,
// made into PNG with libpng.
#include "pittura_tessere.h"

#include <cstring>
#include <png.h>

#include "livello/cifre.h"
#include "livello/pittura_cifre.h"
#include "livello/tavolozza.h"

namespace {

Colore colore_tessera(const char* nome, int valore)
{
    if (std::strcmp(nome, NOME_BLOCCHI) == 0) {
        return colore_blocco(valore);
    }
    // Byte values: a slate ramp, so neighbouring values differ a little.
    const auto tono = static_cast<unsigned char>(40 + valore / 4);
    return {tono, tono, static_cast<unsigned char>(tono + 24)};
}

void disegna_tessera(std::vector<unsigned char>& pixel, const char* nome, int valore)
{
    const int x0 = (valore % TESSERE_PER_RIGA) * LATO_TESSERA;
    const int y0 = (valore / TESSERE_PER_RIGA) * LATO_TESSERA;
    const Colore fondo = colore_tessera(nome, valore);
    const auto metti = [&](int x, int y, Colore c) {
        unsigned char* p = &pixel[static_cast<std::size_t>(((y0 + y) * LATO_FIGURA + x0 + x) * 4)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    };
    for (int y = 0; y < LATO_TESSERA; ++y)
        for (int x = 0; x < LATO_TESSERA; ++x)
            metti(x, y, fondo);
    // Up to three digits, 3 pixels wide with 1 between: centred in the
    // tile, rows 6 to 10, columns 2 to 13 at most; the corners stay clear.
    const Colore penna = inchiostro(fondo);
    dipingi_numero(valore, (LATO_TESSERA - larghezza_numero(valore, 1)) / 2, 6, 1,
                   [&](int x, int y) { metti(x, y, penna); });
}

}  // namespace

std::vector<unsigned char> dipingi_tessere(const char* nome, std::string& errore)
{
    std::vector<unsigned char> pixel(static_cast<std::size_t>(LATO_FIGURA * LATO_FIGURA * 4));
    for (int valore = 0; valore < TESSERE; ++valore)
        disegna_tessera(pixel, nome, valore);

    png_image immagine{};
    immagine.version = PNG_IMAGE_VERSION;
    immagine.width = static_cast<png_uint_32>(LATO_FIGURA);
    immagine.height = static_cast<png_uint_32>(LATO_FIGURA);
    immagine.format = PNG_FORMAT_RGBA;
    png_alloc_size_t quanti = 0;
    // The first call measures, the second writes.
    std::vector<unsigned char> png;
    if (png_image_write_to_memory(&immagine, nullptr, &quanti, 0, pixel.data(), 0, nullptr)) {
        png.resize(quanti);
        if (!png_image_write_to_memory(&immagine, png.data(), &quanti, 0, pixel.data(), 0, nullptr))
            png.clear();
        png.resize(quanti);
    }
    if (png.empty())
        errore = immagine.message;
    png_image_free(&immagine);
    return png;
}
