// Answers to the editor's questions, read a byte at a time so that lines
// typed or piped after them are left for readline.
#pragma once

#include <string_view>

// One byte of the answer to a question: from what waits first, then straight
// from descriptor 0, waiting for it even when the descriptor does not block.
// A carriage return from a terminal reads as a line end.
inline constexpr int FINE_INGRESSO = -1;
inline constexpr int ANNULLATO = -2;  // Ctrl-C at a terminal
int leggi_carattere();

// Asks on standard output and reads the answer a byte at a time. End of
// input and Ctrl-C count as no.
bool chiedi_conferma(std::string_view domanda);
