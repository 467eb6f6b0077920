// editor_livelli: builds one level map of the platform game at a prompt.
#include "ciclo.h"
#include "file_livello.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    static Schema schema{};
    const Opzioni opzioni = leggi_opzioni(argc, argv);
    if (opzioni.sovrascrivi)
        sovrascrivi_senza_chiedere();
    ciclo_comandi(schema, opzioni.file);
}
