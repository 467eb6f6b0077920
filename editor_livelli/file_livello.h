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

void comando_save(Editor& editor, const Argomenti& argomenti);
void comando_load(Editor& editor, const Argomenti& argomenti);
// open FILE: apri_livello, after asking when changes are unsaved, then
// what a crashed session left beside it; the history of changes is
// forgotten.
void comando_open(Editor& editor, const Argomenti& argomenti);
