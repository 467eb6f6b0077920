// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of a whole file beside another: a temporary, flushed,
// put in place, its folder flushed, the ending signals held meanwhile.
#include "accanto.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

#include "livello/percorso.h"
#include "livello/segnale.h"
#include "livello/sistema.h"
#include "livello/trasferimento.h"

namespace {

constexpr std::size_t SUFFISSO = 7;  // ".XXXXXX", or the six characters after the root's own dot
constexpr std::string_view CIFRE = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Six random characters at `caratteri`, a new draw for each attempt.
// Async-signal-safe: getrandom is a bare system call.
void a_caso(char* caratteri, int tentativo)
{
    unsigned char caso[SUFFISSO - 1] = {};
    (void)!::getrandom(caso, sizeof caso, GRND_NONBLOCK);
    for (std::size_t i = 0; i < sizeof caso; ++i)
        caratteri[i] = CIFRE[(caso[i] + static_cast<unsigned>(tentativo)) % CIFRE.size()];
}

bool stesso_file(const std::string& nome, dev_t dispositivo, ino_t inode)
{
    struct stat info {};
    return operazioni_file().stato_nome(nome.c_str(), &info) == 0 && info.st_dev == dispositivo &&
           info.st_ino == inode;
}

// Puts the temporary at BERSAGLIO as `come.posa` says; 0 or the errno.
int metti_al_posto(const std::string& temporaneo, const std::string& bersaglio, const ComeScrivere& come)
{
    const OperazioniFile& os = operazioni_file();
    if (come.posa == Posa::SOSTITUISCE)
        return os.rinomina(temporaneo.c_str(), bersaglio.c_str()) == 0 ? 0 : errno;
    if (come.posa == Posa::SOPRA_QUESTO) {
        if (!stesso_file(bersaglio, come.dispositivo, come.inode))
            return EEXIST;
        return os.rinomina(temporaneo.c_str(), bersaglio.c_str()) == 0 ? 0 : errno;
    }
    if (os.rinomina_esclusiva(temporaneo.c_str(), bersaglio.c_str()) == 0)
        return 0;
    // A file system without the exclusive rename: the name's emptiness is
    // looked at first, which leaves a moment for another writer.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat info {};
    if (os.stato_nome(bersaglio.c_str(), &info) == 0)
        return EEXIST;
    return os.rinomina(temporaneo.c_str(), bersaglio.c_str()) == 0 ? 0 : errno;
}

// Writes, flushes and puts the temporary in place; on failure it is
// removed and closed. The descriptor stays open only when asked.
Scritto scrivi_e_metti(int fd, const std::string& temporaneo, const std::string& bersaglio, std::string_view byte,
                       const ComeScrivere& come)
{
    const OperazioniFile& os = operazioni_file();
    Scritto esito;
    if (come.prepara != nullptr)
        come.prepara(fd, temporaneo, come.dati);
    if ((come.blocca && os.blocca(fd, LOCK_EX | LOCK_NB) != 0) || !scrivi_tutto(fd, byte.data(), byte.size()) ||
        !sincronizza(fd))
        esito.errore = errno;
    if (!come.blocca && os.chiudi(fd) != 0 && esito.errore == 0)
        esito.errore = errno;
    if (esito.errore == 0)
        esito.errore = metti_al_posto(temporaneo, bersaglio, come);
    if (esito.errore != 0) {
        (void)os.cancella(temporaneo.c_str());
        if (come.blocca)
            os.chiudi(fd);
        return esito;
    }
    if (come.blocca)
        esito.fd = fd;
    return esito;
}

// A name for the unnamed file: RADICE and six random characters, linked
// as crea_temporaneo makes one; 0, or the errno.
int collega_temporaneo(int fd, const std::string& radice, std::string& temporaneo)
{
    temporaneo.assign(radice.size() + SUFFISSO - 1, '\0');
    std::memcpy(temporaneo.data(), radice.data(), radice.size());
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        a_caso(temporaneo.data() + radice.size(), tentativo);
        if (operazioni_file().collega(fd, temporaneo.c_str()) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// The unnamed file, now at BERSAGLIO, opened again by that name for its
// writes; the first descriptor keeps the lock. Should the name hold
// another file already, the first descriptor serves for both.
void riapri_per_nome(Scritto& esito, const std::string& bersaglio, const ComeScrivere& come)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(bersaglio.c_str(), (come.modi & ~O_CREAT) | O_NOFOLLOW | O_NOCTTY, 0);
    if (fd < 0)
        return;
    struct stat primo {}, secondo {};
    if (os.stato(esito.fd, &primo) != 0 || os.stato(fd, &secondo) != 0 || primo.st_dev != secondo.st_dev ||
        primo.st_ino != secondo.st_ino) {
        os.chiudi(fd);
        return;
    }
    esito.blocco = esito.fd;
    esito.fd = fd;
}

// The write with the file unnamed until whole. `fatto` false when the
// system could not name it (no /proc, a file system without links): the
// caller then writes a named temporary instead, nothing left of this one.
Scritto scrivi_senza_nome(int fd, const std::string& radice, const std::string& bersaglio, std::string_view byte,
                          const ComeScrivere& come, bool& fatto)
{
    const OperazioniFile& os = operazioni_file();
    Scritto esito;
    fatto = true;
    if (come.prepara != nullptr)
        come.prepara(fd, bersaglio, come.dati);
    if ((come.blocca && os.blocca(fd, LOCK_EX | LOCK_NB) != 0) || !scrivi_tutto(fd, byte.data(), byte.size()) ||
        !sincronizza(fd)) {
        esito.errore = errno;
        os.chiudi(fd);
        return esito;
    }
    std::string temporaneo;
    int errore = 0;
    if (come.posa == Posa::MAI_SOPRA) {
        errore = os.collega(fd, bersaglio.c_str()) == 0 ? 0 : errno;
    } else {
        errore = collega_temporaneo(fd, radice, temporaneo);
        if (errore == 0) {
            errore = metti_al_posto(temporaneo, bersaglio, come);
            if (errore != 0) {
                (void)os.cancella(temporaneo.c_str());
                // Named, it failed for a reason of its own: the same would
                // stop a named temporary.
                os.chiudi(fd);
                esito.errore = errore;
                return esito;
            }
        }
    }
    if (errore != 0) {
        os.chiudi(fd);
        if (errore == EEXIST) {
            esito.errore = EEXIST;
            return esito;
        }
        fatto = false;
        return esito;
    }
    if (come.blocca) {
        esito.fd = fd;
        riapri_per_nome(esito, bersaglio, come);
        return esito;
    }
    // Named now: a close that fails takes the name back, as before a rename.
    struct stat nostro {};
    const bool conosciuto = os.stato(fd, &nostro) == 0;
    if (os.chiudi(fd) != 0) {
        esito.errore = errno;
        if (come.posa == Posa::MAI_SOPRA && conosciuto && stesso_file(bersaglio, nostro.st_dev, nostro.st_ino))
            (void)os.cancella(bersaglio.c_str());
    }
    return esito;
}

}  // namespace

int crea_temporaneo(std::string_view radice, int modi, mode_t permessi, char* nome, std::size_t spazio)
{
    if (radice.size() + SUFFISSO > spazio) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(nome, radice.data(), radice.size());
    char* caratteri = nome + radice.size();
    caratteri[SUFFISSO - 1] = '\0';
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        a_caso(caratteri, tentativo);
        const int fd = operazioni_file().apri(nome, modi | O_CREAT | O_EXCL | O_NOFOLLOW, permessi);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

std::string radice_accanto(const std::string& bersaglio, bool punto)
{
    std::string base(dividi_percorso(bersaglio).nome);
    base.resize(std::min(base.size(), std::size_t{NAME_MAX} - (punto ? 1 : 0) - SUFFISSO));
    return cartella_di(bersaglio) + (punto ? "/." : "/") + base + ".";
}

bool e_temporaneo(std::string_view voce, std::string_view radice)
{
    return voce.size() == radice.size() + SUFFISSO - 1 && voce.starts_with(radice) &&
           voce.find_first_not_of(CIFRE, radice.size()) == std::string_view::npos;
}

int sincronizza_cartella(const char* cartella)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(cartella, O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return 0;
    const int errore = sincronizza(fd) ? 0 : errno;
    os.chiudi(fd);
    return errore;
}

Scritto scrivi_accanto(const std::string& bersaglio, std::string_view byte, const ComeScrivere& come)
{
    Scritto esito;
    {
        const SegnaliTenuti tenuti(segnali_di_fine());
        const std::string radice = radice_accanto(bersaglio, come.punto);
        bool fatto = false;
        if (come.senza_nome) {
            const int fd = operazioni_file().apri(cartella_di(bersaglio).c_str(), O_TMPFILE | come.modi, come.permessi);
            if (fd >= 0)
                esito = scrivi_senza_nome(fd, radice, bersaglio, byte, come, fatto);
        }
        if (fatto) {
            if (esito.errore == 0)
                esito.cartella = sincronizza_cartella(cartella_di(bersaglio).c_str());
            return esito;
        }
        std::string temporaneo(radice.size() + SUFFISSO, '\0');
        const int fd = crea_temporaneo(radice, come.modi, come.permessi, temporaneo.data(), temporaneo.size());
        if (fd < 0) {
            esito.errore = errno;
            return esito;
        }
        temporaneo.pop_back();  // the NUL
        esito = scrivi_e_metti(fd, temporaneo, bersaglio, byte, come);
        esito.con_nome = true;
    }
    if (esito.errore == 0)
        esito.cartella = sincronizza_cartella(cartella_di(bersaglio).c_str());
    return esito;
}
