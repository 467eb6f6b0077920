// The level file commands: save, load and open.
#pragma once

#include <string>
#include <string_view>

#include "argomenti.h"
#include "livello/nome_livello.h"
#include "livello/schema.h"

// The level file as save, load and open know it.
struct FileLivello {
    std::string nome = NOME_LIVELLO;
    bool sovrascrivi = false;  // the overwrite question is answered yes unasked
};

// The file that save and load use from now on ("level.map" until then);
// it also forgets what was saved, as at start-up.
void imposta_file_livello(std::string_view nome);

// --sovrascrivi: save replaces an existing file without asking.
void sovrascrivi_senza_chiedere();

// Makes `nome` the level file and reads it onto an empty grid, with load's
// messages when it cannot be read; a file that does not exist yet is a new,
// empty level, and says so.
void apri_livello(Schema& schema, std::string_view nome);

void comando_save(Schema& schema, const Argomenti& argomenti);
void comando_load(Schema& schema, const Argomenti& argomenti);
// open FILE: apri_livello, after asking when changes are unsaved; the
// history of changes is forgotten.
void comando_open(Schema& schema, const Argomenti& argomenti);
