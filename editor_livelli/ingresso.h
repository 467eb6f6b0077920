// Standard input as the editor reads it: lines through readline, answers a
// byte at a time (risposte.h), and the lines that arrived together in one
// paste (coda_ingresso.h), which wait for their turn in front of everything
// still unread; Ctrl-C at a terminal (interruzione.h).
#pragma once

#include <string>
#include <string_view>

#include "coda_ingresso.h"
#include "interruzione.h"
#include "risposte.h"

// The next line for the command prompt or the edit prompt: a waiting one if
// there is one, otherwise one read with readline. At a terminal, `iniziale`
// is offered for editing with the cursor at its end; a line of a paste is
// handed on alone and the rest waits. False at the end of the input.
bool leggi_riga(const char* prompt, std::string& riga, std::string_view iniziale = {});

// At a terminal, while readline waits for a key, this is called about
// every half second; what it returns, when not empty, is said on a line
// of its own, and the prompt and what is typed so far come again under
// it. Null: none.
using Guardiano = std::string (*)();
void imposta_guardiano(Guardiano guardiano);

// True when the last line asked for met the end of the input instead. At a
// terminal that is one Ctrl-D and the input goes on; the next line asked
// for clears it.
bool fine_raggiunta();
// True once reading standard input failed, as on a terminal that hung up:
// nothing more will come.
bool ingresso_perduto();

// Whether standard input is a terminal, where an edit offers the row.
bool ingresso_da_terminale();

// At a terminal Ctrl-C drops the line being typed instead of ending the
// editor, and readline reads keys through the editor's own reader;
// elsewhere SIGINT keeps its default, so a runaway script stops.
void prepara_ingresso();

// The end of the input leaves the cursor on the prompt's line: whatever
// comes next at a terminal (a question, the shell's prompt) starts below it.
void a_capo_al_terminale();
