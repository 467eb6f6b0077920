// The level's objective as the session holds it: the one line of text that
// save puts after the grid, empty for none. It changes only through
// imposta_obiettivo, so whatever follows the changes (the history, the
// hang-up copy's handler) sees each one.
#pragma once

#include <string>
#include <string_view>

#include "argomenti.h"
#include "livello/schema.h"

// The objective now; empty when the level has none.
const std::string& obiettivo_corrente();

// Makes `testo` the objective (empty: none), with the closing signals held
// off, since the hang-up copy's handler reads it. The caller has checked
// it with verifica_obiettivo.
void imposta_obiettivo(std::string_view testo);

// Whether the objective differs from the one the level file holds.
bool obiettivo_modificato();

// The objective as story shows it: the same text with no control
// character in it. A backslash is shown as \\, a tab as \t, every other
// byte below 0x20 and 0x7F as \xHH, and the C1 controls U+0080 to U+009F
// as \u0080 to \u009f (hexadecimal digits in lower case).
std::string obiettivo_visibile(std::string_view obiettivo);

// story TEXT sets the objective to the rest of the line as typed, when it
// is one (else it says why, and nothing changes); story alone, or with
// nothing after its blank, prints it.
void comando_story(Schema& schema, const Argomenti& argomenti);
// nostory removes it. A word of its own: no typo of story's loses it.
void comando_nostory(Schema& schema, const Argomenti& argomenti);
