// SPDX-License-Identifier: GPL-3.0-or-later
// Reading words and numbers out of a command line or an option argument.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "livello/schema.h"

// atoi's rules for a 32-bit int: leading white space, an optional sign,
// digits up to the first other character; no digits read as 0. Unlike glibc's
// atoi, a value beyond the range reads as the nearest end instead of wrapping,
// so a huge row number fails the row test rather than landing on a valid row.
std::int32_t leggi_intero(std::string_view testo);

// The first six words of a line split at blanks only, strtok-style: runs of
// blanks are one separator and a tab belongs to its word. No command reads
// more than six (box), so the rest are not collected. A missing word is empty.
inline constexpr int PAROLE_MASSIME = 6;
struct Parole {
    std::array<std::string_view, PAROLE_MASSIME> parola;  // command, number, then the rest
    int quante;  // how many of them the line has, at most six
};
Parole dividi_parole(std::string_view riga);

// A word naming a row: its number, or -1 when the word is missing or is
// not a row from 0 to 36.
int leggi_riga(std::string_view parola);

// A comment: the line's first character that is not a blank is '#'.
bool e_commento(std::string_view riga);

// Up to three numbers of a comma-separated text; empty fields give no value
// and values after the third are ignored.
struct Valori {
    std::array<std::int32_t, 3> valore;
    int quanti;
};
Valori leggi_valori(std::string_view testo);

// A triplet text as the commands read it: missing components are 0.
Tripletta leggi_tripletta(std::string_view testo);
