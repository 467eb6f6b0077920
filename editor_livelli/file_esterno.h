// The level file as other programs change it: what this editor last read
// from it or wrote to it, and whether it holds something else now.
#pragma once

#include <string>
#include <string_view>

#include "schema.h"

// What the file NOME holds after this editor read or wrote it (`esiste`
// false: there was no such file yet).
void ricorda_contenuto(std::string_view nome, std::string_view byte, bool esiste);

// Whether the level file now holds something else than what this editor
// last read or wrote: its content, not only its time. A file gone, or not
// a regular one, has not changed; nor has one this editor never read.
bool cambiato_sul_disco();

// The guardian of the command prompt at a terminal (imposta_guardiano)
// for the grid `schema`: with nothing unsaved, a changed file is read
// again, as one step that undo takes back; with unsaved work it is only
// said, once for each new content. What it says, or empty.
void segui_il_file(Schema& schema);
std::string guarda_il_file();
