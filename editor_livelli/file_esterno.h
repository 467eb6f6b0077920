// The level file as other programs change it: what this editor last read
// from it or wrote to it, and whether it holds something else now.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "livello/schema.h"

struct FileVisto {
    std::string nome;            // the level file; empty until it was read or written
    std::string byte;            // what it held then
    bool esiste = false;         // there was a file at all
    struct stat occhiata {};     // the file when last looked at
    bool guardato = false;       // `occhiata` holds something
    bool diverso = false;        // at that look, its content was not `byte`
    std::string ora;             // what it held at that look, when `diverso`
    std::string avvisato;        // the content last warned about
    Schema* seguito = nullptr;   // the grid the prompt's guardian reloads
};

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
