// SPDX-License-Identifier: GPL-3.0-or-later
// The painter of the tileset pictures, run once at build time: converti_livello
// itself only copies what it made (tessere.h).
#pragma once

#include <string>
#include <vector>

#include "tessere.h"

// The picture of tileset NOME as PNG bytes; empty, with `errore` set, when
// libpng fails.
std::vector<unsigned char> dipingi_tessere(const char* nome, std::string& errore);
