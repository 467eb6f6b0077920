// SPDX-License-Identifier: GPL-3.0-or-later
// The left-out report.
#include "tralasciati.h"

#include <cstdio>

// Writes the entries to standard error in the order given, and nothing for an empty list.
void riferisci_tralasciati(const char* dentro, const std::vector<std::string>& tralasciati, bool rigoroso)
{
    // Both formats must take `dentro`, then the entry: one argument list serves either.
    for (const std::string& cosa : tralasciati)
        std::fprintf(stderr, rigoroso ? "converti_livello: %s: il livello non ha posto per %s\n"
                                      : "converti_livello: %s: lasciato fuori %s\n",
                     dentro, cosa.c_str());
}
