// SPDX-License-Identifier: GPL-3.0-or-later
// The level's objective, kept at the end of the level file: the 7400-byte
// grid, then the objective's bytes and nothing else (no header, no
// terminator: the file's length says how long it is). A game that reads
// 7400 bytes reads the grid alone, as before.
//
// An objective is one line of UTF-8 text of at most OBIETTIVO_MASSIMO
// bytes, with no NUL and no line end (\n or \r). The empty text is no
// objective: such a level is exactly its 7400 bytes.
//
// verifica_obiettivo(testo)
//   What keeps `testo` from being an objective, and the byte where it shows
//   (DifettoObiettivo::nessuno when it is one). descrivi(difetto) says it
//   in a few Italian words, for a message.
//
// dividi_livello(byte, altro_dopo)
//   A level file's bytes as grid and objective. `griglia` is the first 7400
//   bytes (all of them for a shorter file), pointing into `byte`. A file
//   longer than DIMENSIONE_FILE_MASSIMA, or whose bytes after the grid are no
//   objective, does not look like a level: `sembra_livello` false, the
//   defect in `difetto`, and no objective (the grid is read all the same).
//   `altro_dopo` says the bytes are only the start of a longer file, as a
//   read stopped at DIMENSIONE_FILE_MASSIMA leaves them: no level then.
//   `intero` says the file is a whole level: a grid of its 7400 bytes and,
//   after it, nothing or an objective. A shorter file looks like a level
//   (load reads it into the leading cells) but is none whole: what a writer
//   that truncates first leaves for a moment.
//
// perche_non_livello(difetto)
//   Why a file that does not look like a level is none, in a few Italian
//   words for a message: "più di 8400 byte", "dopo la griglia un a capo al
//   byte 7406".
//
// byte_del_livello(schema, obiettivo)
//   The file for the grid and the objective: the grid's 7400 bytes, then
//   the objective's. The caller has checked the objective.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "livello/schema.h"

enum class DifettoObiettivo {
    nessuno,
    troppo_lungo,  // more than OBIETTIVO_MASSIMO bytes
    nul,
    a_capo,        // \n or \r
    non_utf8,
};

struct VerificaObiettivo {
    DifettoObiettivo difetto;
    std::size_t byte;  // where in the text it shows (the limit, for troppo_lungo)
};

VerificaObiettivo verifica_obiettivo(std::string_view testo);
const char* descrivi(DifettoObiettivo difetto);

struct LivelloDiviso {
    std::string_view griglia;  // into the bytes given
    std::string obiettivo;     // empty: none
    bool sembra_livello;
    VerificaObiettivo difetto;  // of the bytes after the grid, as a file's offset
    bool intero = false;        // a level with the whole grid
};

LivelloDiviso dividi_livello(std::string_view byte, bool altro_dopo = false);
std::string perche_non_livello(const VerificaObiettivo& difetto);

std::string byte_del_livello(const Schema& schema, std::string_view obiettivo);
