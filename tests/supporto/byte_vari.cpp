// SPDX-License-Identifier: GPL-3.0-or-later
// Test data whose bytes vary.
#include "byte_vari.h"

// Derives each byte from its index and the seed: 0, 131, 11 at first.
std::string byte_vari(std::size_t quanti, unsigned seme)
{
    std::string byte(quanti, '\0');
    for (std::size_t i = 0; i < quanti; ++i)
        byte[i] = static_cast<char>((i * 131 + seme * 7 + i / 256) % 251);
    return byte;
}
