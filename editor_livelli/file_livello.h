// SPDX-License-Identifier: GPL-3.0-or-later
// The level file commands: save, load and open.
#pragma once

#include <string_view>

#include "argomenti.h"
#include "editor.h"

// The file that save and load use from now on ("level.map" until then);
// it also forgets what was saved, as at start-up, and what was seen of
// the file, and makes the hang-up copy's names.
void imposta_file_livello(Editor& editor, std::string_view nome);

// Makes `nome` the level file and reads it onto an empty grid, with load's
// messages when it cannot be read; a file that does not exist yet is a new,
// empty level, and says so.
void apri_livello(Editor& editor, std::string_view nome);

// Once the level file has been read (at start, at open): what a crashed
// session left beside it (esamina_giornale). Work taken back over a level
// another program saved since that session read it counts the file as that
// program's, so the next save says so and asks.
void esamina_giornale_del_livello(Editor& editor);

void comando_save(Editor& editor, const Argomenti& argomenti);
// load: the level file read into the grid; the reload's bytes
// (Argomenti::letti), read already, are taken instead of reading.
void comando_load(Editor& editor, const Argomenti& argomenti);
// open FILE: apri_livello, after asking when changes are unsaved, then
// what a crashed session left beside it. (The interpreter forgets the
// history once another level is taken up.)
void comando_open(Editor& editor, const Argomenti& argomenti);
