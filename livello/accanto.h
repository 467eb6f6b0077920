// What the replacement and the journal share when they write a new file
// beside another and rename it into place. Internal to the level library.
//
// cartella_di(percorso)
//   The folder that holds `percorso`: "." for a bare name, "/" at the root.
//
// crea_accanto(bersaglio, punto, modi, permessi, temporaneo)
//   A new file beside `bersaglio`, made with O_CREAT | O_EXCL | O_NOFOLLOW
//   and `modi`, so nothing planted at its name is ever written through. Its
//   name, in `temporaneo`, is `bersaglio`'s folder, a dot when `punto`,
//   the last component cut to fit NAME_MAX, a dot and six random
//   characters. The descriptor, or -1 with errno set.
//
// sincronizza_cartella(percorso)
//   Flushes the folder that holds `percorso`, so a rename in it is on the
//   disk: 0, or the errno of the flush. A folder we may write in but not
//   read cannot be opened: the rename stands all the same, and it is 0.
//
// SegnaliTenuti
//   While one lives, the signals that end a process from outside (SIGINT,
//   SIGTERM, SIGHUP, SIGQUIT) are held off, so none leaves a temporary
//   file behind; one that came meanwhile acts as the caller arranged once
//   the mask is back. No handler is touched.
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>

std::string cartella_di(const std::string& percorso);
int crea_accanto(const std::string& bersaglio, bool punto, int modi, mode_t permessi, std::string& temporaneo);
int sincronizza_cartella(const std::string& percorso);

struct SegnaliTenuti {
    sigset_t prima;
    SegnaliTenuti();
    ~SegnaliTenuti();
    SegnaliTenuti(const SegnaliTenuti&) = delete;
    SegnaliTenuti& operator=(const SegnaliTenuti&) = delete;
};
