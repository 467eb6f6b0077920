// SPDX-License-Identifier: GPL-3.0-or-later
// How the editor ends when it is told to: the hang-up copy's signal
// handler, and the journal's removal at a clean end.
#pragma once

#include "editor.h"

// On SIGHUP, SIGTERM and SIGQUIT, and on SIGPIPE (standard output or error
// a pipe whose reader has gone, which is a closed terminal too), the level,
// when it differs from what was last saved or loaded, goes where
// scrivi_copia puts it, and the journal it makes needless goes; then the
// editor ends by the same signal; a terminal that hangs up under a read
// (the input's terminale_chiuso) does the same as SIGHUP. At a clean end
// the journal goes, unless chiudi_alla_fine keeps the work it took back.
// `editor` is the one record the handlers read, through the one pointer
// this sets; it must outlive the process's end.
void proteggi_da_chiusura(Editor& editor);
