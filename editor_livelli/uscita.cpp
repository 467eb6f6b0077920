// Output helpers: whole writes and the perror form.
#include "uscita.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

std::size_t scrivi_quanto_possibile(int fd, const void* dati, std::size_t quanti,
                                    FunzioneScrittura scrittura)
{
    const auto* p = static_cast<const char*>(dati);
    std::size_t fatti = 0;
    while (fatti < quanti) {
        const ssize_t scritti = scrittura(fd, p + fatti, quanti - fatti);
        if (scritti < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (scritti == 0) {
            // A regular file never legitimately takes nothing; don't spin.
            errno = EIO;
            break;
        }
        fatti += static_cast<std::size_t>(scritti);
    }
    return fatti;
}

bool scrivi_tutto(int fd, const void* dati, std::size_t quanti, FunzioneScrittura scrittura)
{
    return scrivi_quanto_possibile(fd, dati, quanti, scrittura) == quanti;
}

bool scrivi_tutto(int fd, std::string_view testo)
{
    return scrivi_tutto(fd, testo.data(), testo.size(), ::write);
}

void scrivi_errore(std::string_view testo)
{
    // Nothing useful can be done if standard error itself is gone.
    (void)scrivi_tutto(STDERR_FILENO, testo);
}

std::string forma_perror(std::string_view contesto, int numero_errore)
{
    std::string testo(contesto);
    testo += ": ";
    testo += std::strerror(numero_errore);
    testo += '\n';
    return testo;
}
