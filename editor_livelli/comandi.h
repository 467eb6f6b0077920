// Editing and display commands: add, fill, edit, null, copy, box, undo,
// redo, show, line, blok.
#pragma once

#include <string>
#include <string_view>

#include "argomenti.h"
#include "livello/schema.h"

// A row as edit reads it: groups separated by '|', group k a triplet text
// for column k (missing components 0, so an empty group is 0,0,0). The text
// after the last '|' is a group only when it is not empty, so show's own
// text is exactly 50 groups; groups past the fiftieth are passed over and
// columns past the last group keep their cells.
void scrivi_gruppi(std::string_view testo, Schema& schema, int riga);

void comando_add(Schema& schema, const Argomenti& argomenti);
void comando_edit(Schema& schema, const Argomenti& argomenti);
void comando_null(Schema& schema, const Argomenti& argomenti);
void comando_fill(Schema& schema, const Argomenti& argomenti);
void comando_copy(Schema& schema, const Argomenti& argomenti);
void comando_box(Schema& schema, const Argomenti& argomenti);
void comando_undo(Schema& schema, const Argomenti& argomenti);
void comando_redo(Schema& schema, const Argomenti& argomenti);
void comando_show(Schema& schema, const Argomenti& argomenti);
void comando_line(Schema& schema, const Argomenti& argomenti);
void comando_blok(Schema& schema, const Argomenti& argomenti);

// A row as show lists it, built whole so it goes out in a single write.
std::string testo_riga(const Schema& schema, int riga);
