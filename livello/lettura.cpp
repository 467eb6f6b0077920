// Reading the level file, into a copy so a failure leaves the old grid.
#include "lettura.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int leggi_livello(const char* file, Schema& schema)
{
    // Non-blocking open: a FIFO without a writer must not hang the caller.
    const int fd = ::open(file, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Immagine immagine{};
    std::size_t quanti = 0;
    while (quanti < immagine.size()) {
        const ssize_t n = ::read(fd, immagine.data() + quanti, immagine.size() - quanti);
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
    Schema letto{};
    sovrapponi_immagine(letto, std::span<const unsigned char>(immagine.data(), quanti));
    schema = letto;
    return 0;
}
