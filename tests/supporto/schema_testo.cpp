// The grid's texts as the tests expect them.
#include "schema_testo.h"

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

std::string immagine_come_testo(const Schema& schema)
{
    const Immagine immagine = immagine_schema(schema);
    return std::string(immagine.begin(), immagine.end());
}
