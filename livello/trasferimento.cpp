// SPDX-License-Identifier: GPL-3.0-or-later
// The read and write loops, each written once for both kinds of call: at
// the descriptor's offset (`dove` < 0) or at a given one.
#include "livello/trasferimento.h"

#include <cerrno>

#include "livello/sistema.h"

namespace {

// Moves whole buffers through descriptors, carrying on after short transfers and interrupted
// calls. The public functions pass either QUI or the caller's position to one shared loop for each
// direction, and the system calls go through the operazioni_file() table. Failures are explained
// by errno. Only calls at the descriptor's own offset can be given a cancellation check.
constexpr off_t QUI = -1;

// Whether an interrupted call is to be tried again.
bool riprova(Annullamento annullata)
{
    // The check is consulted only after EINTR; with none given, an interrupted call is tried again
    // each time.
    return errno == EINTR && (annullata == nullptr || !annullata());
}

ssize_t leggi_ciclo(int fd, void* dati, std::size_t quanti, off_t dove, Annullamento annullata)
{
    const OperazioniFile& os = operazioni_file();
    auto* p = static_cast<char*>(dati);
    std::size_t totale = 0;
    while (totale < quanti) {
        const ssize_t letti = dove < 0 ? os.leggi(fd, p + totale, quanti - totale)
                                       : os.leggi_da(fd, p + totale, quanti - totale,
                                                     dove + static_cast<off_t>(totale));
        if (letti < 0) {
            if (riprova(annullata))
                continue;
            // Bytes already read are not reported: a failure after a partial read is still -1.
            return -1;
        }
        // End of file is no error, so the caller must compare the count with `quanti` to notice a
        // short read.
        if (letti == 0)
            break;
        totale += static_cast<std::size_t>(letti);
    }
    return static_cast<ssize_t>(totale);
}

// Unlike the read loop, a failure returns the bytes written so far; a count below `quanti` is the
// sign of it.
std::size_t scrivi_ciclo(int fd, const void* dati, std::size_t quanti, off_t dove, Annullamento annullata)
{
    const OperazioniFile& os = operazioni_file();
    const auto* p = static_cast<const char*>(dati);
    std::size_t fatti = 0;
    while (fatti < quanti) {
        const ssize_t scritti = dove < 0 ? os.scrivi(fd, p + fatti, quanti - fatti)
                                         : os.scrivi_a(fd, p + fatti, quanti - fatti,
                                                       dove + static_cast<off_t>(fatti));
        if (scritti < 0) {
            if (riprova(annullata))
                continue;
            break;
        }
        if (scritti == 0) {
            // A file never legitimately takes nothing; don't spin.
            errno = EIO;
            break;
        }
        fatti += static_cast<std::size_t>(scritti);
    }
    return fatti;
}

}  // namespace

ssize_t leggi_tutto(int fd, void* dati, std::size_t quanti, Annullamento annullata)
{
    return leggi_ciclo(fd, dati, quanti, QUI, annullata);
}

ssize_t leggi_tutto_da(int fd, void* dati, std::size_t quanti, off_t dove)
{
    return leggi_ciclo(fd, dati, quanti, dove, nullptr);
}

std::size_t scrivi_quanto_possibile(int fd, const void* dati, std::size_t quanti, Annullamento annullata)
{
    return scrivi_ciclo(fd, dati, quanti, QUI, annullata);
}

std::size_t scrivi_quanto_possibile_a(int fd, const void* dati, std::size_t quanti, off_t dove)
{
    return scrivi_ciclo(fd, dati, quanti, dove, nullptr);
}

bool scrivi_tutto(int fd, const void* dati, std::size_t quanti, Annullamento annullata)
{
    return scrivi_ciclo(fd, dati, quanti, QUI, annullata) == quanti;
}

bool scrivi_tutto(int fd, std::string_view testo)
{
    return scrivi_tutto(fd, testo.data(), testo.size());
}

bool sincronizza(int fd)
{
    int esito;
    do
        esito = operazioni_file().sincronizza(fd);
    while (esito != 0 && errno == EINTR);
    // fsync gives EINVAL for descriptors that do not support syncing, such as a pipe; that counts
    // as success.
    return esito == 0 || errno == EINVAL;
}
