// Replacing a file whole, so that whoever reads it finds the old content
// or the new, never half of one, even after a crash or a full disk.
//
// sostituisci_file(nome, contenuto)
//   Writes `contenuto` to a new file beside NAME, flushes it to the disk
//   (fsync), renames it over NAME and flushes the directory too. 0, or the
//   errno of what failed; NAME is then untouched and the new file removed.
//   - A NAME that is a symbolic link stays one: the file it leads to (through
//     any chain of links) is the one replaced, as a plain write would do.
//   - The replacement gets the old file's mode, and its owner and group
//     where the system lets us give them; a new file gets 0666 less the
//     umask, as a plain create.
//   - The new file is made with O_EXCL under a name no other file has, so
//     nothing planted at that name (a link) is ever written through. The
//     name is a dot, NAME's last component cut to fit, and six random
//     characters, and stays within NAME_MAX for any legal NAME.
//   - SIGINT, SIGTERM or SIGHUP during the work removes the new file, then
//     ends the process as the signal would have (one the process ignores
//     stays ignored). The caller's handlers are back on return.
#pragma once

#include <string_view>

int sostituisci_file(const char* nome, std::string_view contenuto);
