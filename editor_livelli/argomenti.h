// SPDX-License-Identifier: GPL-3.0-or-later
// What the interpreter hands every command it runs.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct stat;

// N has already passed the row test; a word the line lacks is empty.
struct Argomenti {
    int n;
    int riga_corrente;
    std::string_view seconda;               // N's word as written: open's file name
    std::string_view terza;                 // add's and fill's triplet, copy's M, box's C1
    std::array<std::string_view, 3> oltre;  // the fourth to sixth words: box's R2, C2, triplet
    std::string_view resto = {};            // the line after the command word and its blank: story's text
    const std::string* letti = nullptr;     // the reload's: the level file's bytes, read already, for load
    const struct stat* letti_da = nullptr;  // and the file they came from, as its descriptor said
};
