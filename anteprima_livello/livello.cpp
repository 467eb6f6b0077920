// Reading the level file, into a copy so a failure leaves the old level.
#include "livello.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int leggi_livello(const char* file, Livello& livello)
{
    // Non-blocking open: a FIFO without a writer must not hang the preview.
    const int fd = ::open(file, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Livello letto{};
    std::size_t quanti = 0;
    while (quanti < DIMENSIONE) {
        const ssize_t n = ::read(fd, letto.byte + quanti, DIMENSIONE - quanti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int errore = errno;
            ::close(fd);
            return errore;
        }
        if (n == 0)
            break;
        quanti += static_cast<std::size_t>(n);
    }
    ::close(fd);
    livello = letto;
    return 0;
}
