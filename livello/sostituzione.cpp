// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file: a temporary one beside the target, renamed over it.
#include "livello/sostituzione.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "accanto.h"
#include "livello/percorso.h"
#include "livello/sistema.h"
#include "livello/trasferimento.h"

namespace {

struct Destinazione {
    std::string percorso;  // empty when the chain cannot be followed
    int errore = 0;        // why not
    bool esiste = false;   // false: a file to create
    struct stat vecchio {};  // when it exists: the file itself, not a link
};

// The file that writing to NAME would reach: NAME itself, or the end of its
// chain of links, which need not exist yet.
Destinazione destinazione(const char* nome)
{
    const PercorsoRisolto risolto = risolvi_percorso(nome);
    return {risolto.percorso, risolto.errore, risolto.esiste, risolto.fine};
}

// Why an existing file may not be replaced, or 0. A rename would turn a
// device or a FIFO into a plain file (as root, /dev/null too), so only a
// regular file is; and one the user may not write stays as it is, as a
// write in place would leave it. The access is asked, not tried by opening
// the file for writing, which a watcher of the file would take for a save.
int rifiutato(const Destinazione& meta)
{
    const mode_t tipo = meta.vecchio.st_mode;
    if (S_ISDIR(tipo))
        return EISDIR;
    if (S_ISCHR(tipo) || S_ISBLK(tipo))
        return ENODEV;
    if (S_ISSOCK(tipo))
        return ENXIO;
    if (!S_ISREG(tipo))
        return ENOTSUP;
    if (operazioni_file().accesso(meta.percorso.c_str(), W_OK) != 0)
        return errno;
    return 0;
}

int errno_o_eio()
{
    return errno != 0 ? errno : EIO;
}

// The old file's owner and group as far as we may give them, its ACL and
// extended attributes as far as the system keeps them, and its mode. The
// mode comes last: giving the owner clears the set-id bits, and an ACL
// carries no set-id or sticky bit; its group bits are the ACL's mask, so
// they leave a copied ACL as it is and narrow a lost one.
void come_il_vecchio(int fd, const std::string& temporaneo, const Destinazione& meta, Sostituzione& esito)
{
    const OperazioniFile& os = operazioni_file();
    const struct stat& vecchio = meta.vecchio;
    if (os.cambia_proprietario(fd, vecchio.st_uid, vecchio.st_gid) != 0)
        (void)os.cambia_proprietario(fd, static_cast<uid_t>(-1), vecchio.st_gid);
    const char* nome = meta.percorso.c_str();
    const int originale = os.apri(nome, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (originale < 0) {
        esito.acl = esito.attributi = errno_o_eio();
    } else {
        errno = 0;
        if (os.copia_permessi(nome, originale, temporaneo.c_str(), fd) != 0)
            esito.acl = errno_o_eio();
        errno = 0;
        if (os.copia_attributi(nome, originale, temporaneo.c_str(), fd) != 0)
            esito.attributi = errno_o_eio();
        os.chiudi(originale);
    }
    (void)os.cambia_modo(fd, vecchio.st_mode & 07777);
}

struct Preparazione {
    const Destinazione* meta;
    Sostituzione* esito;
};

void prepara_come_il_vecchio(int fd, const std::string& temporaneo, void* dati)
{
    const Preparazione& p = *static_cast<const Preparazione*>(dati);
    come_il_vecchio(fd, temporaneo, *p.meta, *p.esito);
}

}  // namespace

Sostituzione sostituisci_file(const char* nome, std::string_view contenuto)
{
    Sostituzione esito;
    const Destinazione meta = destinazione(nome);
    if (meta.percorso.empty()) {
        esito.errore = meta.errore;
        return esito;
    }
    if (meta.esiste) {
        esito.errore = rifiutato(meta);
        if (esito.errore != 0)
            return esito;
    }
    Preparazione preparazione{&meta, &esito};
    ComeScrivere come;
    come.punto = true;
    come.modi = O_WRONLY;
    // A new file: 0666, narrowed by the umask as any create is. In place
    // of an old one: private until it has the old one's owner and mode.
    come.permessi = meta.esiste ? 0600 : 0666;
    if (meta.esiste) {
        come.prepara = prepara_come_il_vecchio;
        come.dati = &preparazione;
    }
    const Scritto scritto = scrivi_accanto(meta.percorso, contenuto, come);
    esito.errore = scritto.errore;
    if (esito.errore != 0) {
        esito.acl = esito.attributi = 0;  // nothing was replaced
        return esito;
    }
    esito.errore = scritto.cartella;
    return esito;
}

int rifiuto_sostituzione(const char* nome)
{
    const Destinazione meta = destinazione(nome);
    if (meta.percorso.empty())
        return meta.errore;
    return meta.esiste ? rifiutato(meta) : 0;
}
