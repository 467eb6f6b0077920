// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file in place: into the very file the caller opened, so it
// keeps its inode, mode, owner and every hard link (the game's copies of a
// level among them), as a save of the editor must.
//
// The caller opens the file (how, and what it asks the person first, is
// its own) and says here what it knows of the descriptor; this writes the
// bytes, flushes them and closes the descriptor. What the file holds after
// a failure:
//  - a file the caller's open made: nothing, its name is removed again;
//  - an existing regular file whose old bytes could be read back, when the
//    new bytes did not all go in: the old bytes, put back where the new
//    ones went, and its old length;
//  - one that could not be read: what the system left (part of each);
//  - an existing file where the bytes went in but the flush or the close
//    failed: the new bytes (the disk said no only once they were there);
//    where cutting its old tail failed, the new bytes and that tail;
//  - anything else (a FIFO, a device): whatever the reader took.
// A write said to be done is on the disk (fsync); a close that fails can be
// the first word of a write the disk refused (quota, NFS), so it fails too.
// Every call goes through the file operations' table.
#pragma once

#include <span>
#include <sys/stat.h>
#include <sys/types.h>

struct FileDaScrivere {
    int fd = -1;              // open for writing; closed by the write, whatever its end
    bool sul_vecchio = false; // an existing regular file, written over from its start
    bool leggibile = false;   // its old bytes can be read through `fd` too: they get a safety copy
    off_t lunghezza = 0;      // its length before the write; a longer file is cut after it
    // The name under which the caller's open created the file (O_CREAT |
    // O_EXCL), or null. A failed write removes that name, unless by then
    // it names another file.
    const char* creato = nullptr;
};

// Whether `fd` is a regular file, and then its length.
bool file_regolare(int fd, off_t& lunghezza);

// Writes `byte` into the file as said above: 0 once they are all on the
// disk and the descriptor is closed, otherwise the errno of the first
// failure. With `scritto`, a write that succeeds puts there the file it
// wrote as its descriptor says before the close (fstat): that file, even
// when another program has put another one at its name meanwhile (all
// zero, which names no file, should the descriptor not say).
int scrivi_sul_posto(const FileDaScrivere& file, std::span<const unsigned char> byte,
                     struct stat* scritto = nullptr);
