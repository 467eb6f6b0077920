// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's messages on standard error, each behind the program's name.
#pragma once

// "anteprima_livello: TESTO\n".
void avvisa(const char* testo);

// "anteprima_livello: impossibile AZIONE FILE: PERCHE\n", as for a file
// that cannot be read, written or followed.
void impossibile(const char* azione, const char* file, const char* perche);
