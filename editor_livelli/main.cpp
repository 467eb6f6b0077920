// SPDX-License-Identifier: GPL-3.0-or-later
// editor_livelli: builds one level map of the platform game at a prompt.
#include <csignal>

#include "ciclo.h"
#include "editor.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    // Past a file-size limit a write must fail and be reported, not kill the
    // editor with the level unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // The process ends by exit or by a signal, never by returning from
    // here: the record lives as long as any handler that reads it. Every
    // member starts from its own initialiser (gcc 12 takes `{}` here for a
    // string it may destroy uninitialised).
    Editor editor;
    const Opzioni opzioni = leggi_opzioni(argc, argv);
    editor.file.sovrascrivi = opzioni.sovrascrivi;
    editor.giornale.recupera = opzioni.recupera;
    ciclo_comandi(editor, opzioni.file);
}
