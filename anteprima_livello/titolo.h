// SPDX-License-Identifier: GPL-3.0-or-later
// The window's title: the file's name; the cell under the mouse and what
// it holds; or that the followed file is not there.
#pragma once

#include <string>

#include "livello/schema.h"

struct Titolo {
    std::string file;        // as the user named it
    bool dentro = false;     // the mouse is over a tile
    int riga = 0, colonna = 0;  // the tile under it, when `dentro`
    bool assente = false;    // the followed file is not there
    bool non_salvato = false;  // drawn from a live editor's journal, not from the file
    std::string confronto;   // with --confronta: testo_confronto's words
    const Schema* vecchio = nullptr;  // with --confronta: the level compared with
    std::string mostrato;    // what the window shows now
};

// The mouse at pixel (x, y) of the window, or gone from it.
void mouse_a(Titolo& titolo, int x, int y);
void mouse_fuori(Titolo& titolo);

// "anteprima_livello FILE", then what `confronto` says, then " - modifiche
// non salvate" when the grid is a live editor's, then " - file assente", or
// else, with the mouse over a tile, " - riga R colonna C: A,B,C" for what
// that cell holds, and " (era A,B,C)" when it held otherwise in `vecchio`.
std::string testo_titolo(const Titolo& titolo, const Schema& livello);

// Gives the window that title, when it is not the one it has.
void mostra_titolo(Titolo& titolo, const Schema& livello);
