// The level file commands, save and load.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

#include "argomenti.h"
#include "schema.h"

inline constexpr const char* NOME_FILE_LIVELLO = "level.map";

// The file that save and load use from now on ("level.map" until then);
// it also forgets what was saved, as at start-up.
void imposta_file_livello(std::string_view nome);

using FunzioneLettura = ssize_t (*)(int, void*, std::size_t);

// Reads until `quanti` bytes are in or the file ends; resumes after short
// reads and EINTR. The count read, or -1 with errno set.
ssize_t leggi_tutto(int fd, void* dati, std::size_t quanti, FunzioneLettura lettura);

void comando_save(Schema& schema, const Argomenti& argomenti);
void comando_load(Schema& schema, const Argomenti& argomenti);
