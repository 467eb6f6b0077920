// The lines that arrived together in one paste, waiting for their turn in
// front of everything still unread on standard input.
#pragma once

#include <string>
#include <string_view>

// Puts text in front of standard input, after whatever already waits there.
void accoda_ingresso(std::string_view testo);
// True while some of that text is still unread.
bool ingresso_in_attesa();

// The next waiting line, without its line end, or the next waiting byte;
// only while something waits.
void prendi_riga_in_attesa(std::string& riga);
unsigned char prendi_carattere_in_attesa();

// A line readline gave that holds line ends (a paste of several lines):
// the first stays in `riga`, the others wait, each with its line end.
// Only when nothing waited.
void trattieni_le_altre_righe(std::string& riga);
