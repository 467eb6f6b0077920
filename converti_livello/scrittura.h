// SPDX-License-Identifier: GPL-3.0-or-later
// Writing what a conversion makes: OUT, and the tileset pictures beside a
// map. Each is replaced whole through the level library, so a failed or
// interrupted conversion never leaves half a file, and a link into the
// game's data stays a link.
#pragma once

#include <string>
#include <string_view>

#include "livello/sostituzione.h"

// `contenuto` as `file`; on failure the converter ends with status 1 and
// "impossibile scrivere FILE: ..."; what of the old file's ACL and
// attributes could not be kept is said (avviso_perdite) and the work goes on.
void scrivi_al_posto(const char* file, std::string_view contenuto);

// Ends the converter, as scrivi_al_posto would, when `file` could not be
// replaced (a directory, a FIFO, a device, a file the user may not write):
// asked before the tileset pictures are written, so a refused conversion
// writes nothing.
void controlla_al_posto(const char* file);

// What a replacement that succeeded could not keep of the old file, as the
// converter says it ("converti_livello: FILE: sostituito senza l'ACL del
// vecchio file: ...\n", the ACL's error first when both are lost); empty
// when all was kept.
std::string avviso_perdite(const char* file, const Sostituzione& esito);

// Our two pictures in `cartella`, none of them put over a file of the
// user's: one already there with our bytes is left as it is (same inode,
// same time); a file of that name with other bytes, or one that cannot be
// read (a FIFO, a directory, a device), ends the converter before anything
// is written. Only the missing ones are written.
void scrivi_tessere(const std::string& cartella);
