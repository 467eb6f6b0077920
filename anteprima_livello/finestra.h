// The preview's window: the level drawn, redrawn when SDL asks for it or,
// when following the file, at every save; the title kept true; g, Esc, q,
// the close button and the signals handled.
#pragma once

#include "opzioni.h"
#include "livello/schema.h"

// `livello` as read (ignored when following: the file is read here). The
// exit status; says on standard error why it is not 0.
int finestra(const Opzioni& opzioni, Schema& livello);
