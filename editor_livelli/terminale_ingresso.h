// Descriptor 0 itself: waiting on it when it does not block, and telling
// the end of a terminal that hung up from the person's own end.
#pragma once

// Waits until a descriptor 0 that does not block has something to read;
// a signal ends the wait early, and the caller reads again.
void attendi_ingresso();

// An end of input at a terminal is the person's own (Ctrl-D) while the
// terminal lives; once it has hung up (the window closed, the connection
// dropped) the end is the terminal's, and the work goes where a hang-up
// puts it: this then does not return. `errore` is the failed read's errno,
// 0 for a read that returned nothing.
void se_il_terminale_e_chiuso(int errore);
