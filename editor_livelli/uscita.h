// SPDX-License-Identifier: GPL-3.0-or-later
// The messages' common forms, and whole texts to a descriptor.
#pragma once

#include <string>
#include <string_view>

#include "livello/trasferimento.h"

// Messages go to standard error in one write each, so nothing waits in a
// buffer and lines from one message never interleave with another's.
void scrivi_errore(std::string_view testo);

// perror's form: "contesto: <system error text>\n".
std::string forma_perror(std::string_view contesto, int numero_errore);
