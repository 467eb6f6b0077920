// The copy of the grid that a hang-up leaves beside the level file, and what
// it needs to know: which file, and what that file held last.
#pragma once

#include <string_view>

#include "schema.h"

// The level file whose copy a hang-up writes; it also forgets what was
// saved, as at start-up.
void imposta_file_copia(std::string_view nome_file);

// What the level file holds now, after a save or a load.
void ricorda_su_disco(const Schema& schema);

// Whether the grid differs from what was last saved or loaded: the work a
// hang-up, or an end that asks nothing, would lose.
bool schema_modificato(const Schema& schema);

// On SIGHUP and SIGTERM the grid, when it differs from what was last saved
// or loaded, goes to the level file's name with ".hup" appended; the level
// file itself is never touched. Then the editor ends by the same signal.
void proteggi_da_chiusura(const Schema& schema);
