// The level file commands, save and load, and the overwrite question.
#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

#include "comandi.h"
#include "schema.h"

inline constexpr const char* NOME_FILE_LIVELLO = "level.map";

// Asks on standard output and reads the answer from descriptor 0 one byte at
// a time, so that lines typed or piped after the answer are left for readline.
// End of input counts as no.
bool chiedi_conferma(std::string_view domanda);

using FunzioneLettura = ssize_t (*)(int, void*, std::size_t);

// Reads until `quanti` bytes are in or the file ends; resumes after short
// reads and EINTR. The count read, or -1 with errno set.
ssize_t leggi_tutto(int fd, void* dati, std::size_t quanti, FunzioneLettura lettura);

void comando_save(Schema& schema, const Argomenti& argomenti);
void comando_load(Schema& schema, const Argomenti& argomenti);
