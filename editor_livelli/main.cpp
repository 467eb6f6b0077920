// editor_livelli: builds one level map of the platform game at a prompt.
#include "ciclo.h"
#include "opzioni.h"

int main(int argc, char** argv)
{
    static Schema schema{};
    leggi_opzioni(argc, argv);
    ciclo_comandi(schema);
}
