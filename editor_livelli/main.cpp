// editor_livelli: builds one level map of the platform game at a prompt.
#include "ciclo.h"
#include "file_livello.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    static Schema schema{};
    if (const char* file = leggi_opzioni(argc, argv))
        imposta_file_livello(file);
    ciclo_comandi(schema);
}
