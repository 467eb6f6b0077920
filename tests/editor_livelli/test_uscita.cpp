// The messages' common forms.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "uscita.h"

namespace {

// Checks that forma_perror joins the context, strerror's text for the given errno and a newline.
TEST(FormaPerror, ContestoDuePuntiTestoDiSistema)
{
    EXPECT_EQ(forma_perror("errore salvataggio", EISDIR),
              std::string("errore salvataggio: ") + std::strerror(EISDIR) + "\n");
}

}  // namespace
