// The grid's texts as the editor shows them.
#include "schema_testo.h"

std::string ripeti(const std::string& pezzo, int volte)
{
    std::string testo;
    for (int i = 0; i < volte; ++i)
        testo += pezzo;
    return testo;
}
