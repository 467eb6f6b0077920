// What the level file holds, as far as the editor knows: the grid and the
// objective after the last save or load, against which "unsaved changes?"
// is asked.
#pragma once

#include <string_view>

#include "livello/schema.h"

// What the level file holds now, after a save or a load; an empty grid and
// no objective when another level file is taken up, as at start-up.
void ricorda_su_disco(const Schema& schema, std::string_view obiettivo);

// Whether the grid, or the session's objective, differs from what was last
// saved or loaded: the work a hang-up, or an end that asks nothing, would
// lose.
bool livello_modificato(const Schema& schema);

// The same, for the hang-up copy's handler: plain reads, no allocation.
const Schema& schema_su_disco();
