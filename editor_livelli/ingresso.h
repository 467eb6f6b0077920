// Standard input as the editor reads it: lines through readline, answers a
// byte at a time, and the lines that arrived together in one paste, which
// wait here for their turn in front of everything still unread.
#pragma once

#include <string>
#include <string_view>

// Puts text in front of standard input, after whatever already waits there.
void accoda_ingresso(std::string_view testo);
// True while some of that text is still unread.
bool ingresso_in_attesa();

// The next line for the command prompt or the edit prompt: a waiting one if
// there is one, otherwise one read with readline. At a terminal, `iniziale`
// is offered for editing with the cursor at its end; a line of a paste is
// handed on alone and the rest waits. False at the end of the input.
bool leggi_riga(const char* prompt, std::string& riga, std::string_view iniziale = {});

// True when the last line asked for met the end of the input instead. At a
// terminal that is one Ctrl-D and the input goes on; the next line asked
// for clears it.
bool fine_raggiunta();
// True once reading standard input failed, as on a terminal that hung up:
// nothing more will come.
bool ingresso_perduto();

// Whether standard input is a terminal, where an edit offers the row.
bool ingresso_da_terminale();

// One byte of the answer to a question: from what waits first, then straight
// from descriptor 0, waiting for it even when the descriptor does not block.
// A carriage return from a terminal reads as a line end.
inline constexpr int FINE_INGRESSO = -1;
inline constexpr int ANNULLATO = -2;  // Ctrl-C at a terminal
int leggi_carattere();

// Asks on standard output and reads the answer a byte at a time, so that
// lines typed or piped after it are left for readline. End of input and
// Ctrl-C count as no.
bool chiedi_conferma(std::string_view domanda);

// Whether Ctrl-C was pressed at a terminal since the last line was read:
// a file that keeps the editor waiting gives way to it.
bool interruzione_arrivata();

// At a terminal Ctrl-C drops the line being typed instead of ending the
// editor; elsewhere SIGINT keeps its default, so a runaway script stops.
void prepara_ingresso();

// The end of the input leaves the cursor on the prompt's line: whatever
// comes next at a terminal (a question, the shell's prompt) starts below it.
void a_capo_al_terminale();
