// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's texts as the tests expect them: its rows as show prints them,
// its table of block values as blok prints it, and its image as the level
// file holds it.
#pragma once

#include <string>

#include "livello/schema.h"
#include "testi_prova.h"

// A row as show prints it: `gruppo` (such as "1,2,3|") once for each of
// the 50 columns, then the newline.
std::string riga_di(const std::string& gruppo);

// What blok prints for the grid, built with printf as an oracle of its own.
std::string blok_atteso(const Schema& schema);

// The grid's 7400-byte image, as a string to compare with a file's content.
std::string immagine_come_testo(const Schema& schema);

// The image of a fresh grid whose row `riga` holds `valore` in every cell.
std::string immagine_di_riga(int riga, std::int32_t valore);
