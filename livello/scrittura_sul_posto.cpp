// SPDX-License-Identifier: GPL-3.0-or-later
// The in-place write: the bytes over the old ones, the old ones back on a
// failure, then fsync and close.
#include "livello/scrittura_sul_posto.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

#include "livello/sistema.h"
#include "livello/trasferimento.h"

namespace {

// The old tail is cut only once the whole of the new bytes is in. When the
// write fails half-way, the old bytes go back where the new ones went: the
// file then holds the old content, never a mix. The safety copy is read
// through the same descriptor, so it is this file's, whatever its name
// names meanwhile.
bool sovrascrivi(const FileDaScrivere& file, std::span<const unsigned char> byte)
{
    const OperazioniFile& os = operazioni_file();
    // A file we may write but not read gets no safety copy: it is written
    // as before, and a failure leaves it as the system left it.
    std::vector<unsigned char> vecchi(file.leggibile ? byte.size() : 0);
    const ssize_t salvati = file.leggibile ? leggi_tutto_da(file.fd, vecchi.data(), vecchi.size(), 0) : -1;
    const std::size_t scritti = scrivi_quanto_possibile(file.fd, byte.data(), byte.size());
    const auto lunghezza_nuova = static_cast<off_t>(byte.size());
    if (scritti == byte.size())
        return file.lunghezza <= lunghezza_nuova || os.tronca(file.fd, lunghezza_nuova) == 0;
    const int errore = errno;
    if (salvati >= 0) {
        (void)scrivi_quanto_possibile_a(file.fd, vecchi.data(), std::min(scritti, static_cast<std::size_t>(salvati)),
                                        0);
        if (static_cast<off_t>(scritti) > file.lunghezza)
            (void)os.tronca(file.fd, file.lunghezza);
    }
    errno = errore;
    return false;
}

// Whether the name the caller's open made still names this file: what
// another program put there meanwhile is not ours to remove.
bool ancora_nostro(const FileDaScrivere& file)
{
    const OperazioniFile& os = operazioni_file();
    struct stat nostro {}, al_nome {};
    return os.stato(file.fd, &nostro) == 0 && os.stato_nome(file.creato, &al_nome) == 0 &&
           nostro.st_dev == al_nome.st_dev && nostro.st_ino == al_nome.st_ino;
}

}  // namespace

bool file_regolare(int fd, off_t& lunghezza)
{
    struct stat info {};
    if (operazioni_file().stato(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    lunghezza = info.st_size;
    return true;
}

int scrivi_sul_posto(const FileDaScrivere& file, std::span<const unsigned char> byte, struct stat* scritto)
{
    const OperazioniFile& os = operazioni_file();
    bool riuscito = file.sul_vecchio ? sovrascrivi(file, byte) : scrivi_tutto(file.fd, byte.data(), byte.size());
    riuscito = riuscito && sincronizza(file.fd);
    // A file that cannot be asked is no file: nothing at any name is taken for it.
    if (riuscito && scritto != nullptr && os.stato(file.fd, scritto) != 0)
        *scritto = {};
    int errore = riuscito ? 0 : errno;
    // Asked before the close, while the descriptor still tells which file it is.
    const bool da_togliere = file.creato != nullptr && ancora_nostro(file);
    if (os.chiudi(file.fd) != 0 && riuscito)
        errore = errno;
    if (errore != 0 && da_togliere)
        (void)os.cancella(file.creato);
    return errore;
}
