// SPDX-License-Identifier: GPL-3.0-or-later
// One format for every message, so none drifts from the others.
#include "messaggi.h"

#include <cstdio>

void avvisa(const char* testo)
{
    std::fprintf(stderr, "anteprima_livello: %s\n", testo);
}

void impossibile(const char* azione, const char* file, const char* perche)
{
    std::fprintf(stderr, "anteprima_livello: impossibile %s %s: %s\n", azione, file, perche);
}
