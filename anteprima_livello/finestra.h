// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's window: the level drawn, redrawn when SDL asks for it or,
// when following the file, at every save; the title kept true; g, Esc, q,
// the close button and the signals handled.
#pragma once

#include "confronto.h"
#include "opzioni.h"
#include "livello/schema.h"

// `livello` as read (ignored when following: the file is read here), with
// `confronto` its cells that differ from an older level framed. The exit
// status; says on standard error why it is not 0.
int finestra(const Opzioni& opzioni, Schema& livello, const Confronto* confronto = nullptr);
