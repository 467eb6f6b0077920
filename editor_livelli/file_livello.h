// The level file commands, save and load.
#pragma once

#include <string_view>

#include "argomenti.h"
#include "schema.h"

inline constexpr const char* NOME_FILE_LIVELLO = "level.map";

// The file that save and load use from now on ("level.map" until then);
// it also forgets what was saved, as at start-up.
void imposta_file_livello(std::string_view nome);


void comando_save(Schema& schema, const Argomenti& argomenti);
void comando_load(Schema& schema, const Argomenti& argomenti);
