// The command interpreter: one line in, the new current row out.
#pragma once

#include <string_view>

#include "livello/schema.h"

inline constexpr int RIGA_INIZIALE = 1;

// Splits the line, reads and tests the row number, runs the command and
// returns the new current row (always 0..36). "quit" ends the process here,
// when conferma_uscita agrees.
int esegui_comando(std::string_view riga, Schema& schema, int riga_corrente);

// Whether the session may end: always through a pipe or with nothing
// unsaved; at a terminal with unsaved changes, when the person says so.
bool conferma_uscita(const Schema& schema);

extern const std::string_view TESTO_AIUTO;
