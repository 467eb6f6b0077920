// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole, as every program reads its level, its map and the
// map's tilesets: one way, so each gets the same guards.
//
// leggi_file(nome, modo)
//   Opens NAME without ever waiting in open() (a FIFO without a writer, a
//   terminal line), then reads it to its end or to `modo.massimo` bytes,
//   resuming after short reads and EINTR. No descriptor outlives the call.
//   What is refused, each with its own errno:
//     - a directory: EISDIR, `aperto` true (it opened, it cannot be read);
//     - a device: ENODEV (a socket does not even open: ENXIO);
//     - a FIFO, unless `modo.fifo`: ENOTSUP;
//     - with `modo.fifo`, a FIFO no writer opens within ATTESA_SCRITTORE_MS:
//       ENXIO. A FIFO with a writer is read to its end: a writer that is
//       there but silent is waited for, as long as it takes.
//   `modo.annullata` is asked after every EINTR, in the wait for a writer
//   too: true ends the read there with EINTR (Ctrl-C at a terminal).
//   On failure `byte` is empty and `errore` holds errno; `aperto` tells a
//   file that could not be opened (false) from one that failed while read.
//   `troncato` says the file goes on past `massimo` (one byte more is read
//   to know it). `stato` is the opened file's own, taken before the read, so
//   a file renamed over the name meanwhile is not taken for the one read,
//   and a write during the read leaves it older than the file.
//
// leggi_livello(nome, schema, fifo)
//   The level file as the preview and the converter read it: at most
//   DIMENSIONE_FILE_MASSIMA bytes, so a writer through a FIFO may send the
//   objective after the grid too, a FIFO from its writer (or, with `fifo`
//   false, refused as above); the grid is its first 7400 bytes, and a
//   shorter file leaves the cells it does not reach 0. 0, or the errno of
//   the failure with `schema` unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

#include "livello/schema.h"
#include "livello/trasferimento.h"

inline constexpr int ATTESA_SCRITTORE_MS = 1000;

struct ModoLettura {
    std::size_t massimo = 0;            // bytes to read at most
    bool fifo = false;                  // a FIFO is read, from its writer
    Annullamento annullata = nullptr;   // see above; null never stops
};

struct FileLetto {
    std::string byte;        // what was read, at most `massimo` bytes
    int errore = 0;          // 0, or the errno of what failed
    bool aperto = false;     // the file opened (also when the read failed)
    bool troncato = false;   // the file goes on past `massimo`
    struct stat stato {};    // the file as opened, before any byte was read: whose bytes these are
};

FileLetto leggi_file(const char* nome, const ModoLettura& modo);

int leggi_livello(const char* nome, Schema& schema, bool fifo = true);
