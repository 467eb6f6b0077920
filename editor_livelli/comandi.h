// SPDX-License-Identifier: GPL-3.0-or-later
// Editing and display commands: add, fill, edit, null, copy, box, undo,
// redo, show, line, blok.
#pragma once

#include <string>
#include <string_view>

#include "argomenti.h"
#include "editor.h"
#include "livello/schema.h"

// A row as edit reads it: groups separated by '|', group k a triplet text
// for column k (missing components 0, so an empty group is 0,0,0). The text
// after the last '|' is a group only when it is not empty, so show's own
// text is exactly 50 groups; groups past the fiftieth are passed over and
// columns past the last group keep their cells.
void scrivi_gruppi(std::string_view testo, Schema& schema, int riga);

void comando_add(Editor& editor, const Argomenti& argomenti);
void comando_edit(Editor& editor, const Argomenti& argomenti);
void comando_null(Editor& editor, const Argomenti& argomenti);
void comando_fill(Editor& editor, const Argomenti& argomenti);
void comando_copy(Editor& editor, const Argomenti& argomenti);
void comando_box(Editor& editor, const Argomenti& argomenti);
void comando_undo(Editor& editor, const Argomenti& argomenti);
void comando_redo(Editor& editor, const Argomenti& argomenti);
void comando_show(Editor& editor, const Argomenti& argomenti);
void comando_line(Editor& editor, const Argomenti& argomenti);
void comando_blok(Editor& editor, const Argomenti& argomenti);

// A row as show lists it, built whole so it goes out in a single write.
std::string testo_riga(const Schema& schema, int riga);
