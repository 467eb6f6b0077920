// The editor's change journal: kept beside the level file while the grid
// differs from what the file holds, offered back after a crash, and gone at
// every clean end.
#pragma once

#include <string_view>

#include "schema.h"

// --recupera: a crashed session's journal is taken back without asking.
void recupera_senza_chiedere();

// Once the level file FILE has been read (at start, at open): what a
// crashed session left beside it is offered back (at a terminal, asked;
// through a pipe, kept as the hang-up copy instead), and a live editor's
// journal is said and left exactly as it is; this session then keeps none.
void esamina_giornale(Schema& schema, std::string_view file);

// After every command, with the grid as it is now: the change since the
// last call goes to the journal (started at the first one), or the journal
// goes once the grid is again what the disk holds. `parola` names the
// command, for the record's kind.
void annota_comando(std::string_view parola, const Schema& schema);

// At a terminal, before the next prompt: what the journal holds is on the
// disk (fdatasync).
void giornale_su_disco();

// A clean end, or another level: no journal is left.
void chiudi_giornale_editor();

// For the hang-up handler, once the copy of the grid is written: the
// journal it made needless goes. Async-signal-safe.
void togli_giornale_dal_gestore();
