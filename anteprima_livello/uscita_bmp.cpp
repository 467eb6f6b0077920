// The check on OUT before --bmp writes over it.
#include "uscita_bmp.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "BM", then at offset 14 the size of one of the info headers BMP writers
// use (OS/2 1.x and 2.x, Windows 3 and its later extensions). A level
// file could start with "BM" (a cell 66,77,...), hardly with both.
bool sembra_bmp(const unsigned char* byte, std::size_t quanti)
{
    if (quanti < 18 || byte[0] != 'B' || byte[1] != 'M')
        return false;
    std::uint32_t intestazione = 0;
    for (int i = 3; i >= 0; --i)
        intestazione = (intestazione << 8) | byte[14 + i];
    for (const std::uint32_t nota : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (intestazione == nota)
            return true;
    return false;
}

void rifiuta(const char* bmp)
{
    std::fprintf(stderr, "anteprima_livello: %s non è un'immagine BMP: non viene sovrascritto\n", bmp);
}

}  // namespace

bool uscita_sovrascrivibile(const char* bmp)
{
    struct stat stato{};
    if (::stat(bmp, &stato) != 0)
        return errno == ENOENT;  // nothing there, or a dangling link: no data lost
    if (!S_ISREG(stato.st_mode)) {
        rifiuta(bmp);
        return false;
    }
    if (stato.st_size == 0)
        return true;  // as mktemp leaves it
    const int fd = ::open(bmp, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "anteprima_livello: impossibile leggere %s: %s\n", bmp, std::strerror(errno));
        return false;
    }
    unsigned char inizio[18];
    std::size_t quanti = 0;
    while (quanti < sizeof inizio) {
        const ssize_t n = ::read(fd, inizio + quanti, sizeof inizio - quanti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        quanti += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!sembra_bmp(inizio, quanti)) {
        rifiuta(bmp);
        return false;
    }
    return true;
}
