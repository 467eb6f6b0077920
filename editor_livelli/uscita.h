// Writing whole texts to a descriptor, and the messages' common forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

using FunzioneScrittura = ssize_t (*)(int, const void*, std::size_t);

// Writes every byte, resuming after short writes and EINTR. False when the
// system refused; errno then tells why. Tests pass their own `scrittura`.
bool scrivi_tutto(int fd, const void* dati, std::size_t quanti, FunzioneScrittura scrittura);
// The same, telling how many bytes went in before a refusal.
std::size_t scrivi_quanto_possibile(int fd, const void* dati, std::size_t quanti,
                                    FunzioneScrittura scrittura);
bool scrivi_tutto(int fd, std::string_view testo);

// Messages go to standard error in one write each, so nothing waits in a
// buffer and lines from one message never interleave with another's.
void scrivi_errore(std::string_view testo);

// perror's form: "contesto: <system error text>\n".
std::string forma_perror(std::string_view contesto, int numero_errore);
