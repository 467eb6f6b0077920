// The grid's texts as the tests expect them.
#include "schema_testo.h"

std::string riga_di(const std::string& gruppo)
{
    return ripeti(gruppo, COLONNE) + "\n";
}

std::string immagine_come_testo(const Schema& schema)
{
    const Immagine immagine = immagine_schema(schema);
    return std::string(immagine.begin(), immagine.end());
}

std::string immagine_di_riga(int riga, std::int32_t valore)
{
    Schema schema{};
    for (int k = 0; k < COLONNE; ++k)
        cella(schema, riga, k) = valore;
    return immagine_come_testo(schema);
}
