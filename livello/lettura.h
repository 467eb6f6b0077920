// Reading a level file into a grid, as every program reads it.
#pragma once

#include "schema.h"

// Reads FILE into `schema`: a shorter file leaves the cells it does not
// reach 0. Returns 0, or the errno of what failed, with `schema` then
// unchanged.
int leggi_livello(const char* file, Schema& schema);
