// SPDX-License-Identifier: GPL-3.0-or-later
// The messages' forms; the bytes go through the level library's write loop.
#include "uscita.h"

#include <cstring>
#include <unistd.h>

void scrivi_errore(std::string_view testo)
{
    // Nothing useful can be done if standard error itself is gone.
    (void)scrivi_tutto(STDERR_FILENO, testo);
}

std::string forma_perror(std::string_view contesto, int numero_errore)
{
    std::string testo(contesto);
    testo += ": ";
    testo += std::strerror(numero_errore);
    testo += '\n';
    return testo;
}
