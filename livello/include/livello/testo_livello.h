// SPDX-License-Identifier: GPL-3.0-or-later
// The level as text, for people and for git: one line per row, so that a
// diff names the rows that changed and a changed cell is one word.
//
//   # livello in testo, versione 1: 37 righe di 50 celle a,b,c
//   obiettivo: Raccogli 10 monete          (only when there is one)
//   00: 0,0,0 7,0,0 ...                    (50 cells)
//   ...
//   36: ...
//
// Each row begins with its number, two digits, and a colon; its cells are
// a,b,c in column order, the components in decimal (a and b 0..255, c
// 0..65535, which is every value a cell can pack), separated by one blank.
// The objective is the rest of its line after "obiettivo: ", as the level
// file holds it.
//
// testo_del_livello(schema, obiettivo)
//   The text of the level, every line ended by \n. The caller has checked
//   the objective (verifica_obiettivo); reading the text back gives the
//   same grid and objective, so the level's bytes come back whole.
//
// leggi_testo_livello(testo)
//   Reads a level's text and checks all of it: the first line exactly as
//   above, the objective's rules, the rows 00 to 36 in order and nothing
//   after them, 50 cells a row, each component within its bounds. Blanks
//   between and around the cells may be more than one, and the last line
//   may lack its \n; nothing else is let through. On a fault `riuscita` is
//   false, `riga` the fault's line in the text (from 1) and `errore` what
//   is wrong, in a few Italian words; schema and objective are then not to
//   be used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "livello/schema.h"

inline constexpr std::string_view INTESTAZIONE_TESTO = "# livello in testo, versione 1: 37 righe di 50 celle a,b,c";
inline constexpr std::string_view PREFISSO_OBIETTIVO = "obiettivo: ";
// The longest text a level can have is under 30 KB; one much longer is
// refused before it is read whole.
inline constexpr std::size_t TESTO_MASSIMO = 1 << 20;

std::string testo_del_livello(const Schema& schema, std::string_view obiettivo);

struct LetturaTesto {
    bool riuscita = false;
    Schema schema{};
    std::string obiettivo;  // empty: none
    std::size_t riga = 0;   // the faulty line, from 1
    std::string errore;
};

LetturaTesto leggi_testo_livello(std::string_view testo);
