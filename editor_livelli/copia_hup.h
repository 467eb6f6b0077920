// The copy of the grid that a hang-up leaves beside the level file, and what
// it needs to know: which file, and what that file held last.
#pragma once

#include <string_view>

#include "schema.h"

// The level file whose copy a hang-up writes; it also forgets what was
// saved, as at start-up. The names the copy may take are made here, and
// $HOME is read here, so the signal handler only copies bytes.
void imposta_file_copia(std::string_view nome_file);

// What the level file holds now, after a save or a load.
void ricorda_su_disco(const Schema& schema);

// Whether the grid differs from what was last saved or loaded: the work a
// hang-up, or an end that asks nothing, would lose.
bool schema_modificato(const Schema& schema);

// Replaces the whole grid with SIGHUP and SIGTERM held off, so the copy
// never holds half of one grid and half of another. Every assignment of a
// whole grid (load, null, going back to an earlier one) goes through here.
void assegna_schema(Schema& destinazione, const Schema& origine);

// On SIGHUP and SIGTERM the grid, when it differs from what was last saved
// or loaded, goes to the level file's name with ".hup" appended; the level
// file itself is never touched, nor is anything a FILE.hup link points to.
// Where FILE.hup cannot be written the copy goes to $HOME, under the level
// file's own name with ".hup", and standard error says where it went, or
// that it went nowhere. Then the editor ends by the same signal.
void proteggi_da_chiusura(const Schema& schema);

// The terminal has gone (its end of input came from a hang-up, not from the
// person): the same copy as on SIGHUP, then the end by SIGHUP's default.
[[noreturn]] void chiusura_del_terminale();
