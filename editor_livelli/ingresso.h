// SPDX-License-Identifier: GPL-3.0-or-later
// Standard input as the editor reads it: command and edit lines through
// readline, answers to its questions a byte at a time (so the lines after
// them stay for readline), the lines that arrived together in one paste,
// waiting in front of everything still unread, and Ctrl-C at a terminal.
// Every routine takes the input's record; readline's callbacks and SIGINT's
// handler, which take no argument, reach the record prepara_ingresso set up.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

// What the command prompt looks at while readline waits for a key at a
// terminal: called about every half second with `dati`; what it returns,
// when not empty, is said on a line of its own, and the prompt and what is
// typed so far come again under it.
struct Guardiano {
    std::string (*guarda)(void* dati) = nullptr;
    void* dati = nullptr;
};

struct Ingresso {
    // Bytes already taken from descriptor 0 (by readline, in one pasted
    // line) but not yet used; `letto` is how far the editor has got in them.
    std::string in_attesa;
    std::size_t letto = 0;
    bool terminale = false;  // descriptor 0 is a terminal
    bool finita = false;     // the last line read met the end of the input
    bool perduto = false;    // a read failed: the terminal is gone (EIO) or fd 0 is bad
    bool annullata = false;  // the line being read was ended by Ctrl-C: what it holds is dropped
    volatile std::sig_atomic_t interrotto = 0;  // Ctrl-C came, set by its handler
    std::string_view testo_iniziale;            // what the edit prompt offers, for readline's hook
    Guardiano guardiano;                        // while the command prompt waits
    // The terminal hung up: what a hang-up does, called straight (readline
    // holds SIGHUP for itself while it reads); it ends the process. Null:
    // the end by SIGHUP alone.
    void (*terminale_chiuso)() = nullptr;
};

// ---- Starting ----

// At a terminal Ctrl-C drops the line being typed instead of ending the
// editor, and readline reads keys through the editor's own reader;
// elsewhere SIGINT keeps its default, so a runaway script stops.
void prepara_ingresso(Ingresso& ingresso);

// ---- Lines ----

// The next line for the command prompt or the edit prompt: a waiting one if
// there is one, otherwise one read with readline. At a terminal, `iniziale`
// is offered for editing with the cursor at its end, and `guardiano` looks
// around while nothing is typed; a line of a paste is handed on alone and
// the rest waits. False at the end of the input.
bool leggi_riga(Ingresso& ingresso, const char* prompt, std::string& riga, std::string_view iniziale = {},
                Guardiano guardiano = {});

// The end of the input leaves the cursor on the prompt's line: whatever
// comes next at a terminal (a question, the shell's prompt) starts below it.
void a_capo_al_terminale();

// ---- The paste queue ----

// Puts text in front of standard input, after whatever already waits there.
void accoda_ingresso(Ingresso& ingresso, std::string_view testo);
// True while some of that text is still unread.
bool ingresso_in_attesa(const Ingresso& ingresso);

// ---- Questions ----

// One byte of the answer to a question: from what waits first, then straight
// from descriptor 0, waiting for it even when the descriptor does not block.
// A carriage return from a terminal reads as a line end.
inline constexpr int FINE_INGRESSO = -1;
inline constexpr int ANNULLATO = -2;  // Ctrl-C at a terminal
int leggi_carattere(Ingresso& ingresso);

// Asks on standard output and reads the answer a byte at a time. End of
// input and Ctrl-C count as no.
bool chiedi_conferma(Ingresso& ingresso, std::string_view domanda);

// ---- Ctrl-C ----

// Whether Ctrl-C was pressed at a terminal since the last line was read,
// for the input prepara_ingresso set up: a file that keeps the editor
// waiting gives way to it. No argument: the level library calls it.
bool interruzione_arrivata();
