// The grid's texts as the editor shows them.
#include "schema_testo.h"

#include "schema.h"

std::string ripeti(const std::string& pezzo, int volte)
{
    std::string testo;
    for (int i = 0; i < volte; ++i)
        testo += pezzo;
    return testo;
}

std::string riga_di(const std::string& gruppo)
{
    return ripeti(gruppo, COLONNE) + "\n";
}
