// SPDX-License-Identifier: GPL-3.0-or-later
// The real system calls, as the default table of file operations.
#include "livello/sistema.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int apri(const char* nome, int modi, mode_t permessi)
{
    return ::open(nome, modi | O_CLOEXEC, permessi);
}

int controlla(int fd, int comando, int valore)
{
    return ::fcntl(fd, comando, valore);
}

int accesso(const char* nome, int modo)
{
    return ::faccessat(AT_FDCWD, nome, modo, AT_EACCESS);
}

int copia_permessi(const char* da, int fd_da, const char* a, int fd_a)
{
    return ::perm_copy_fd(da, fd_da, a, fd_a, nullptr);
}

// Which attributes to leave out (an ACL among them, copied as permissions)
// is the system's choice, in /etc/xattr.conf: no check of ours.
int copia_attributi(const char* da, int fd_da, const char* a, int fd_a)
{
    return ::attr_copy_fd(da, fd_da, a, fd_a, nullptr, nullptr);
}

// The name `a` is taken only when nothing has it, in one step: a rename
// that could replace a file would let a second writer's file vanish.
int rinomina_esclusiva(const char* da, const char* a)
{
    return ::renameat2(AT_FDCWD, da, AT_FDCWD, a, RENAME_NOREPLACE);
}

int collega(int fd, const char* nome)
{
    char proprio[32];
    std::snprintf(proprio, sizeof proprio, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proprio, AT_FDCWD, nome, AT_SYMLINK_FOLLOW);
}

int nomi_cartella(const char* cartella, void (*ciascuno)(const char* nome, void* dati), void* dati)
{
    DIR* d = ::opendir(cartella);
    if (d == nullptr)
        return -1;
    errno = 0;
    while (const struct dirent* voce = ::readdir(d)) {
        if (std::strcmp(voce->d_name, ".") != 0 && std::strcmp(voce->d_name, "..") != 0)
            ciascuno(voce->d_name, dati);
        errno = 0;
    }
    const int errore = errno;
    ::closedir(d);
    errno = errore;
    return errore == 0 ? 0 : -1;
}

const OperazioniFile SISTEMA = {
    .apri = apri,
    .chiudi = ::close,
    .controlla = controlla,
    .leggi = ::read,
    .leggi_da = ::pread,
    .scrivi = ::write,
    .scrivi_a = ::pwrite,
    .stato = ::fstat,
    .stato_nome = ::lstat,
    .stato_percorso = ::stat,
    .tronca = ::ftruncate,
    .sincronizza = ::fsync,
    .rinomina = std::rename,
    .cancella = ::unlink,
    .leggi_collegamento = ::readlink,
    .cambia_modo = ::fchmod,
    .cambia_proprietario = ::fchown,
    .accesso = accesso,
    .copia_permessi = copia_permessi,
    .copia_attributi = copia_attributi,
    .sincronizza_dati = ::fdatasync,
    .blocca = ::flock,
    .rinomina_esclusiva = rinomina_esclusiva,
    .collega = collega,
    .nomi_cartella = nomi_cartella,
};

const OperazioniFile* in_uso = &SISTEMA;

}  // namespace

const OperazioniFile& operazioni_file()
{
    return *in_uso;
}

void usa_operazioni(const OperazioniFile* operazioni)
{
    in_uso = operazioni != nullptr ? operazioni : &SISTEMA;
}

const OperazioniFile& operazioni_di_sistema()
{
    return SISTEMA;
}
