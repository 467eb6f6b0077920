// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls behind every file the level library reads or writes,
// kept in one table: a test or a fuzz target puts in its own to keep files
// in memory or to make a call fail, and every routine above follows suit.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

// Each entry behaves as the POSIX call of the same use: -1 (or a negative
// count) with errno set on failure.
struct OperazioniFile {
    int (*apri)(const char* nome, int modi, mode_t permessi);        // open
    int (*chiudi)(int fd);                                          // close
    int (*controlla)(int fd, int comando, int valore);              // fcntl, int argument
    ssize_t (*leggi)(int fd, void* dati, std::size_t quanti);       // read
    ssize_t (*leggi_da)(int fd, void* dati, std::size_t quanti, off_t dove);          // pread
    ssize_t (*scrivi)(int fd, const void* dati, std::size_t quanti);                  // write
    ssize_t (*scrivi_a)(int fd, const void* dati, std::size_t quanti, off_t dove);    // pwrite
    int (*stato)(int fd, struct stat* info);                        // fstat
    int (*stato_nome)(const char* nome, struct stat* info);         // lstat: a link is itself
    int (*stato_percorso)(const char* nome, struct stat* info);     // stat: through links
    int (*tronca)(int fd, off_t lunghezza);                         // ftruncate
    int (*sincronizza)(int fd);                                     // fsync
    int (*rinomina)(const char* da, const char* a);                 // rename
    int (*cancella)(const char* nome);                              // unlink
    ssize_t (*leggi_collegamento)(const char* nome, char* dove, std::size_t quanti);  // readlink
    int (*cambia_modo)(int fd, mode_t modo);                        // fchmod
    int (*cambia_proprietario)(int fd, uid_t utente, gid_t gruppo); // fchown
    int (*accesso)(const char* nome, int modo);   // faccessat(AT_FDCWD, ..., AT_EACCESS)
    // The access ACL (or, without one, the mode) and the extended
    // attributes of one open file onto another, as `cp -a` copies them:
    // libacl's perm_copy_fd and libattr's attr_copy_fd, which report
    // nothing themselves. The names are for their messages only.
    int (*copia_permessi)(const char* da, int fd_da, const char* a, int fd_a);
    int (*copia_attributi)(const char* da, int fd_da, const char* a, int fd_a);
    int (*sincronizza_dati)(int fd);                                // fdatasync
    int (*blocca)(int fd, int operazione);                          // flock
    int (*rinomina_esclusiva)(const char* da, const char* a);       // rename, never over a file: EEXIST
    // A file made unnamed (apri of its folder with O_TMPFILE) given the
    // name `nome`, never over a file (EEXIST): linkat of /proc/self/fd/FD
    // following it, which needs no privilege; ENOENT without /proc.
    int (*collega)(int fd, const char* nome);
    // Each name in the folder CARTELLA but "." and "..", handed to
    // `ciascuno` in the folder's order: opendir, readdir, closedir.
    int (*nomi_cartella)(const char* cartella, void (*ciascuno)(const char* nome, void* dati), void* dati);
};

// The table in use; the real calls until `usa_operazioni` says otherwise.
const OperazioniFile& operazioni_file();
// Puts `operazioni` in use (the caller keeps it alive); null goes back to
// the real calls. Not for use while another thread is in a file routine.
void usa_operazioni(const OperazioniFile* operazioni);
// The real calls, for a table that changes only some of them.
const OperazioniFile& operazioni_di_sistema();
