// SPDX-License-Identifier: GPL-3.0-or-later
// How the converter ends on an error: its name, the message, status 1.
#pragma once

#include <string>

// "converti_livello: MESSAGGIO\n" on standard error, then exit status 1.
[[noreturn]] void esci(const std::string& messaggio);
