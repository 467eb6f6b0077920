// SPDX-License-Identifier: GPL-3.0-or-later
// The command interpreter: one line in, the new current row out. Its table
// of command words says, for each, what it may touch, what the history and
// the journal keep of it and where the row goes; one routine runs every
// entry by that.
#pragma once

#include <string>
#include <string_view>

#include "editor.h"

inline constexpr int RIGA_INIZIALE = 1;

// Splits the line, reads and tests the row number, runs the command and
// returns the new current row (always 0..36). "quit" ends the process here,
// when conferma_uscita agrees.
int esegui_comando(Editor& editor, std::string_view riga, int riga_corrente);

// Another program's save read again: the table's load entry, run as a
// typed load is, so undo takes it back, objective included; it takes
// `letti`, the file's bytes as the guardian read and checked them, and
// `letti_da`, the file that read came from.
void ricarica(Editor& editor, const std::string& letti, const struct stat& letti_da);

// Whether the session may end: always through a pipe or with nothing
// unsaved; at a terminal with unsaved changes, when the person says so.
bool conferma_uscita(Editor& editor);
