// SPDX-License-Identifier: GPL-3.0-or-later
// The font's pixels, digit by digit, most significant bit left.
#include "livello/pittura_cifre.h"

#include <string>

#include "livello/cifre.h"

// Each digit takes one blank column after it, except the last: two digits have one gap.
int larghezza_numero(int numero, int scala)
{
    const int cifre = static_cast<int>(std::to_string(numero).size());
    return (cifre * (LARGHEZZA_CIFRA + 1) - 1) * scala;
}

// `inchiostro` gets one corner per lit font pixel, in steps of `scala`; filling the square is left
// to it. `numero` must not be negative, as each character indexes the font.
void dipingi_numero(int numero, int x0, int y0, int scala, const std::function<void(int x, int y)>& inchiostro)
{
    const std::string testo = std::to_string(numero);
    const int passo = (LARGHEZZA_CIFRA + 1) * scala;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const unsigned char* cifra = CIFRE[testo[i] - '0'];
        // Mask 4 is column 0, 2 column 1, 1 column 2.
        for (int y = 0; y < ALTEZZA_CIFRA; ++y)
            for (int x = 0; x < LARGHEZZA_CIFRA; ++x)
                if (cifra[y] & (4 >> x))
                    inchiostro(x0 + static_cast<int>(i) * passo + x * scala, y0 + y * scala);
    }
}
