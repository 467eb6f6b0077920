// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file whole, so that whoever reads it finds the old content
// or the new, never half of one, even after a crash or a full disk.
//
// sostituisci_file(nome, contenuto)
//   Writes `contenuto` to a new file beside NAME, flushes it to the disk
//   (fsync), renames it over NAME and flushes the directory too. `errore`
//   0, or the errno of what failed; NAME is then untouched and the new
//   file removed (but for a failed flush of the directory, which comes
//   after the rename: NAME then holds the new content, and it is said).
//   - A NAME that is a symbolic link stays one: the file it leads to (through
//     any chain of links) is the one replaced, as a plain write would do.
//   - Only a regular file is replaced; anything else there, also at the end
//     of a chain of links, is refused as the reader refuses it (lettura.h),
//     nothing changed: a directory EISDIR, a device ENODEV, a FIFO ENOTSUP,
//     a socket ENXIO.
//   - A file that a plain open for writing would refuse to the effective
//     user is refused with that errno (EACCES for a read-only file, EROFS),
//     though the directory would let it be renamed over: whoever may not
//     write the file may not replace it. Root may, as with any write.
//   - The replacement gets the old file's mode, its access ACL and extended
//     attributes (as `cp -a` keeps them, so a group narrowed by the ACL's
//     mask stays narrowed), and its owner and group where the system lets
//     us give them; a new file gets 0666 less the umask, as a plain create.
//     An ACL or attributes that cannot be kept (a file system that refuses
//     them, an old file we may not read) do not stop the replacement: the
//     result says so in `acl` and `attributi`, the mode is kept all the same.
//   - The new file is made with O_EXCL under a name no other file has, so
//     nothing planted at that name (a link) is ever written through. The
//     name is a dot, NAME's last component cut to fit, and six random
//     characters, and stays within NAME_MAX for any legal NAME.
//   - SIGINT, SIGTERM, SIGHUP and SIGQUIT are held off in the calling thread
//     from the new file's creation to its rename or removal, so none can
//     leave it behind; the caller's signal mask is back on return, and one
//     that came meanwhile then acts as the caller arranged (its handler,
//     or the end of the process, with NAME whole). No handler is touched.
//
// rifiuto_sostituzione(nome)
//   What sostituisci_file would refuse NAME for before writing anything (a
//   chain of links that cannot be followed, a directory, a device, a FIFO,
//   a socket, a file the user may not write), as that errno; 0 when it would
//   go ahead, a NAME not there yet included. A caller that writes other
//   files before NAME asks this first, so a refused NAME leaves none of
//   them written.
#pragma once

#include <string_view>

struct Sostituzione {
    int errore = 0;     // 0, or the errno that stopped the replacement
    int acl = 0;        // replaced without the old file's ACL: why, or 0
    int attributi = 0;  // replaced without its extended attributes: why, or 0
};

Sostituzione sostituisci_file(const char* nome, std::string_view contenuto);
int rifiuto_sostituzione(const char* nome);
