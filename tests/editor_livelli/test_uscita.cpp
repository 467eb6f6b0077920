// SPDX-License-Identifier: GPL-3.0-or-later
// The messages' common forms.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "uscita.h"

namespace {

TEST(FormaPerror, ContestoDuePuntiTestoDiSistema)
{
    // The C library's own text, as perror gives it in the editor's locale (C).
    EXPECT_EQ(forma_perror("errore salvataggio", EISDIR), "errore salvataggio: Is a directory\n");
    EXPECT_EQ(forma_perror("errore apertura file", ENOENT), "errore apertura file: No such file or directory\n");
}

}  // namespace
