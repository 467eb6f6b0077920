// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's one way to end on an error.
#include "messaggi.h"

#include <cstdio>
#include <cstdlib>

void esci(const std::string& messaggio)
{
    std::fprintf(stderr, "converti_livello: %s\n", messaggio.c_str());
    std::exit(1);
}
