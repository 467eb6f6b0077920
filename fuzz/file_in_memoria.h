// SPDX-License-Identifier: GPL-3.0-or-later
// Files kept in memory behind the level library's table of file
// operations, so the interpreter's fuzz target runs save, load and open
// without touching a disk. Descriptors of other files (standard error)
// still reach the system.
#pragma once

#include <cstddef>

// Puts the memory files in use, empty.
void usa_file_in_memoria();
// Forgets every file, for the next input.
void svuota_file_in_memoria();
// How many memory files are open: every command closes what it opened.
std::size_t file_in_memoria_aperti();
