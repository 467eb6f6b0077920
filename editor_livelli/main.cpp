// editor_livelli: builds one level map of the platform game at a prompt.
#include <csignal>

#include "ciclo.h"
#include "file_livello.h"
#include "giornale_editor.h"
#include "opzioni.h"
#include "sessione.h"

int main(int argc, char** argv)
{
    // Past a file-size limit a write must fail and be reported, not kill the
    // editor with the level unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    const Opzioni opzioni = leggi_opzioni(argc, argv);
    if (opzioni.sovrascrivi)
        sovrascrivi_senza_chiedere();
    if (opzioni.recupera)
        recupera_senza_chiedere();
    ciclo_comandi(sessione.schema, opzioni.file);
}
