// What the level file holds, as far as the editor knows: the grid after the
// last save or load, against which "unsaved changes?" is asked.
#pragma once

#include "schema.h"

// What the level file holds now, after a save or a load; an empty grid
// when another level file is taken up, as at start-up.
void ricorda_su_disco(const Schema& schema);

// Whether the grid differs from what was last saved or loaded: the work a
// hang-up, or an end that asks nothing, would lose.
bool schema_modificato(const Schema& schema);

// The same, for the hang-up copy's handler: plain reads, no allocation.
const Schema& schema_su_disco();
