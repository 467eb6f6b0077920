// Ctrl-C at a terminal: a flag its handler sets, which the readers take.
#pragma once

// At a terminal Ctrl-C drops the line being typed instead of ending the
// editor; elsewhere SIGINT keeps its default, so a runaway script stops.
void intercetta_interruzione();

// Whether Ctrl-C was pressed at a terminal since the last line was read:
// a file that keeps the editor waiting gives way to it.
bool interruzione_arrivata();
// The same, and the flag cleared: a Ctrl-C is taken once.
bool prendi_interruzione();
// Clears the flag: a Ctrl-C between two lines drops nothing.
void dimentica_interruzione();

// At a terminal, waits until a byte can be read or Ctrl-C comes; true for
// Ctrl-C. SIGINT stays blocked but while the wait itself, so a Ctrl-C that
// comes just before it, after the question is on the screen, still ends it
// rather than leaving a read that waits for a key.
bool attendi_tasto_o_interruzione();
