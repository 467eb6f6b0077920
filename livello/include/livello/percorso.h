// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as the level library's programs take them apart: the one splitter
// of a path into its folder and its last name, and the one walker that
// follows a path's symbolic links as the kernel does.
//
// dividi_percorso(percorso)
//   The folder part, up to and with the last slash (empty for a bare name),
//   and the name after it (empty when the path ends in a slash). Views into
//   `percorso`, which must outlive them.
//
// cartella_di(percorso)
//   The folder that holds `percorso`, as a name to open: "." for a bare
//   name, "/" for one at the root, otherwise the folder part without its
//   last slash.
//
// risolvi_percorso(percorso)
//   Walks `percorso` a component at a time from the working directory (or
//   the root), as the kernel resolves it: a component that is a symbolic
//   link is replaced by its target, read against the link's own folder,
//   at any depth and at the end too, 40 links at most (ELOOP after, as the
//   kernel). "." is passed over; ".." goes up from the folder reached,
//   which holds no link by then, so it is the folder the kernel would
//   reach. Every entry looked up on the way is in `passi`, in order, with
//   the folder it was looked up in; a walk that stops early has the entries
//   up to the one that stopped it. The end need not exist (`esiste`
//   false): a new file to make there; a folder on the way that does not
//   exist, or is no folder, stops the walk with ENOENT or ENOTDIR, as any
//   other lookup failure does with its errno (`percorso` then empty).
//   Every lookup goes through the table of system calls (lstat, readlink).
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

struct PercorsoDiviso {
    std::string_view cartella;  // with its last slash; empty for a bare name
    std::string_view nome;      // the last component
};

PercorsoDiviso dividi_percorso(std::string_view percorso);
std::string cartella_di(std::string_view percorso);

struct PassoPercorso {
    std::string cartella;  // where the entry was looked up: "" the working directory
    std::string nome;      // the entry
    bool ultimo;           // the path's own last component, or the end of a link chain it names
};

struct PercorsoRisolto {
    std::string percorso;             // the end, no link in it; empty when the walk stopped
    int errore = 0;                   // why it stopped, or 0
    bool esiste = false;              // the end is there
    struct stat fine {};              // the end itself (lstat), when it is there
    std::vector<PassoPercorso> passi; // every entry looked up, in order
};

PercorsoRisolto risolvi_percorso(std::string_view percorso);
