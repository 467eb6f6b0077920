// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a copy of a file from inside a signal handler: the bytes the
// caller prepared go to a new file of their own in the destination's
// folder, and only once all of them are on the disk is it renamed to the
// copy's name. So an old copy stays until a whole new one takes its place,
// a link planted at the copy's name is replaced, never followed, and a FIFO
// there never blocks: nothing but the new file is ever opened.
//
// The handler may run in the middle of any other code, malloc and stdio
// included, so the copy touches only the plain buffers below, made before
// any signal came, and calls only what POSIX allows in a handler (open,
// write, fsync, close, rename, unlink, stat) and getrandom, a bare system
// call that takes no lock, all of the file calls through
// the file operations' table. It allocates nothing and sets no handler.
#pragma once

#include <climits>
#include <cstddef>
#include <string_view>
#include <sys/types.h>

// A path as long as the system takes one, with room for the temporary's
// suffix and a NUL.
inline constexpr std::size_t SPAZIO_PERCORSO_COPIA = PATH_MAX + 64;

struct PercorsoCopia {
    char testo[SPAZIO_PERCORSO_COPIA];
    std::size_t lunghezza;
};

// One place a copy may go, made by `prepara_destinazione` before any signal.
struct DestinazioneCopia {
    bool usabile;
    PercorsoCopia cartella;  // with its slash, or empty for the working directory
    // The copy's name. A name of its own has the suffix still to come: the
    // copy goes to the first of STEM.hup, STEM-1.hup ... STEM-99.hup free.
    PercorsoCopia nome;
    bool nome_proprio;
    char suffisso[16];
};

// The handler's scratch space; it runs with its signals held off, so one
// is enough for all of them.
struct SpazioCopia {
    char temporaneo[SPAZIO_PERCORSO_COPIA];
    PercorsoCopia scritta;  // where the last copy that succeeded went
};

// Sets `destinazione` for a copy named NOME + SUFFISSO in CARTELLA (empty,
// or ending in a slash). With `nome_proprio` the copy never replaces a
// file: it takes a name nobody holds, NOME cut short (at a character's
// start) so that even the longest of them fits in a folder's entry
// (NAME_MAX); without, it replaces what its name holds, as a newer copy of
// the same file does. False, and the destination unusable, when the path
// does not fit.
bool prepara_destinazione(DestinazioneCopia& destinazione, std::string_view cartella, std::string_view nome,
                          std::string_view suffisso, bool nome_proprio);

// The permissions for a copy of the file `originale`: its own read and
// write bits, so a copy of a private file is private; a file not there yet
// gets 0666, as a new file does (the umask applies to both). A file that
// cannot be asked gets 0600. Async-signal-safe.
mode_t permessi_della_copia(const char* originale);

// Writes `quanti` bytes from `dati` as a copy at `destinazione`, with
// `permessi`: true once the copy is whole on the disk under its name (then
// `spazio.scritta`), its folder flushed too. On false nothing of it is left
// and an older copy is untouched. Async-signal-safe.
bool copia_da_gestore(const DestinazioneCopia& destinazione, const unsigned char* dati, std::size_t quanti,
                      mode_t permessi, SpazioCopia& spazio);
