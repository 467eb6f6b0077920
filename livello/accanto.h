// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of a whole file beside another, and the pieces it shares
// with the copy from a signal handler. Internal to the level library.
//
// crea_temporaneo(radice, modi, permessi, nome, spazio)
//   A new file named RADICE and six random characters, made with O_CREAT |
//   O_EXCL | O_NOFOLLOW and `modi`, so nothing planted at its name is ever
//   written through, and a name taken (left by a crash, planted) is passed
//   over: a hundred names are tried. The name goes to `nome`, which has
//   `spazio` bytes (RADICE's length and 7 at least). The descriptor, or -1
//   with errno set. Async-signal-safe: getrandom, open.
//
// radice_accanto(bersaglio, punto)
//   The root of the temporaries scrivi_accanto makes for BERSAGLIO: its
//   folder, a slash, a dot when `punto`, BERSAGLIO's last component cut so
//   the whole name fits NAME_MAX, a dot.
// e_temporaneo(voce, radice)
//   Whether the last component VOCE is exactly a temporary's of the root
//   RADICE (radice_accanto's last component): RADICE and six of the
//   characters crea_temporaneo draws from, nothing more.
//
// sincronizza_cartella(cartella)
//   Flushes the folder CARTELLA (a name to open: "." for the working
//   directory), so a rename in it is on the disk: 0, or the errno of the
//   flush. A folder we may write in but not read cannot be opened: the
//   rename stands all the same, and it is 0. Async-signal-safe.
//
// scrivi_accanto(bersaglio, byte, come)
//   Writes BYTE whole into a new file beside BERSAGLIO (crea_temporaneo,
//   its name BERSAGLIO's, a dot before it when `come.punto`, cut to fit
//   NAME_MAX, then a dot), flushes it (fsync) and puts it at BERSAGLIO as
//   `come.posa` says: over whatever is there (SOSTITUISCE, a rename);
//   only where nothing is (MAI_SOPRA: EEXIST otherwise, by an exclusive
//   rename, or where the file system has none by a look first); or only
//   while BERSAGLIO is still the file `dispositivo` and `inode` name
//   (SOPRA_QUESTO: EEXIST otherwise). With `come.blocca` the new file is
//   locked (flock, exclusive, not waiting) before its first byte, so no
//   reader finds it unheld, and it stays open and locked for the caller
//   (`fd`); otherwise it is closed, and a close that fails fails the write.
//   `come.prepara`, when set, is called on the new file before its bytes
//   go in. With `come.senza_nome` the new file has no name at all until
//   it is whole and flushed (O_TMPFILE, then linked at BERSAGLIO, or for a
//   replacement at a temporary name it is renamed from at once), so a
//   crash meanwhile, kill -9 too, leaves nothing; where the file system or
//   the system has no such file (or no /proc to name it by), the named
//   temporary as above (`con_nome`). Kept open, an unnamed file is opened again by its
//   new name for its writes (`fd`), the first descriptor kept for the lock
//   alone (`blocco`): the kernel tells a folder's watchers of a write
//   through the name the descriptor was opened by, and an unnamed file's
//   first descriptor has none. The ending signals (segnali_di_fine) are held off from the
//   file's creation to its rename or removal; then, the write done, the
//   folder is flushed (`cartella`: its errno, or 0). `errore` 0, or the
//   errno of what failed, and then the new file is gone and BERSAGLIO
//   untouched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

int crea_temporaneo(std::string_view radice, int modi, mode_t permessi, char* nome, std::size_t spazio);
std::string radice_accanto(const std::string& bersaglio, bool punto);
bool e_temporaneo(std::string_view voce, std::string_view radice);
int sincronizza_cartella(const char* cartella);

enum class Posa { SOSTITUISCE, MAI_SOPRA, SOPRA_QUESTO };

struct ComeScrivere {
    Posa posa = Posa::SOSTITUISCE;
    dev_t dispositivo = 0;  // SOPRA_QUESTO: the file BERSAGLIO must still be
    ino_t inode = 0;
    bool blocca = false;    // locked before its bytes, and kept open
    bool punto = false;     // the temporary's name hidden
    bool senza_nome = false; // unnamed until whole, where the system allows
    int modi = 0;           // O_WRONLY or O_RDWR, and any flag more
    mode_t permessi = 0600; // less the umask
    void (*prepara)(int fd, const std::string& temporaneo, void* dati) = nullptr;
    void* dati = nullptr;   // for `prepara`
};

struct Scritto {
    int errore = 0;    // 0, or why nothing was put in place
    int cartella = 0;  // the folder's flush after the rename: 0, or its errno
    int fd = -1;       // with `blocca`, the new file, open and locked
    int blocco = -1;   // with `blocca`, when not -1, the descriptor that holds the lock (fd then only writes)
    bool con_nome = false;  // written under a named temporary: the system had no unnamed file for it
};

Scritto scrivi_accanto(const std::string& bersaglio, std::string_view byte, const ComeScrivere& come);
