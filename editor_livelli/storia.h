// The grid's history for undo and redo: each change kept as the cells it
// changed, before and after, never as a copy of the whole grid.
#pragma once

#include <cstddef>

#include "schema.h"

// How many changes undo can take back, the oldest forgotten first.
inline constexpr std::size_t PASSI_MASSIMI = 1000;

// Records one command's change, `prima` being the grid before it ran. A
// command that changed no cell records nothing; one that did forgets what
// redo could put back.
void registra_modifica(const Schema& prima, const Schema& dopo);

// Take back the last change not yet taken back, or put back the last one
// taken back. False, and the grid untouched, when there is none.
bool annulla(Schema& schema);
bool ripristina(Schema& schema);

// How many changes undo can take back now.
std::size_t quanti_annullabili();

// Forgets every change, as when another level is opened.
void dimentica_storia();
