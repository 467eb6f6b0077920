// The copy of the grid that a hang-up leaves beside the level file.
#pragma once

#include <string_view>

#include "schema.h"

// The level file whose copy a hang-up writes. The names the copy may take
// are made here, and $HOME is read here, so the signal handler only copies
// bytes.
void imposta_file_copia(std::string_view nome_file);

// On SIGHUP, SIGTERM and SIGQUIT, and on SIGPIPE (standard output or error
// a pipe whose reader has gone, which is a closed terminal too), the grid,
// when it differs from what was last saved or loaded, goes to the level
// file's name with ".hup" appended; the level file itself is never
// touched, nor is anything a FILE.hup link points to. Where FILE.hup cannot
// be written the copy goes to $HOME under a name of its own (the level
// file's own name with ".hup", or with a number before it where that is
// taken, cut short to fit), never over another copy, and standard error
// says where it went, or that it went nowhere. The copy is no wider open
// than the level file. Then the editor ends by the same signal.
void proteggi_da_chiusura(const Schema& schema);

// The terminal has gone (its end of input came from a hang-up, not from the
// person): the same copy as on SIGHUP, then the end by SIGHUP's default.
[[noreturn]] void chiusura_del_terminale();
