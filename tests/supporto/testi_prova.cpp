// SPDX-License-Identifier: GPL-3.0-or-later
// Texts built or edited for a test.
#include "testi_prova.h"

#include <gtest/gtest.h>

std::string ripeti(const std::string& pezzo, int volte)
{
    std::string testo;
    // With `volte` zero or negative the result is empty.
    for (int i = 0; i < volte; ++i)
        testo += pezzo;
    return testo;
}

std::string con(std::string testo, const std::string& prima, const std::string& dopo)
{
    const std::size_t dove = testo.find(prima);
    // EXPECT_NE records the failure but does not return, hence the test below: replace at npos
    // would throw.
    EXPECT_NE(dove, std::string::npos) << prima;
    if (dove != std::string::npos)
        testo.replace(dove, prima.size(), dopo);
    return testo;
}
