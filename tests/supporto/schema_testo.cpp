// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's texts as the tests expect them.
#include "schema_testo.h"

#include <cstdio>

std::string riga_di(const std::string& gruppo)
{
    return ripeti(gruppo, COLONNE) + "\n";
}

std::string blok_atteso(const Schema& schema)
{
    char numero[16];
    // Four blanks, as wide as a row label such as " 7: ", so the column numbers stand over their
    // values.
    std::string testo = "    ";
    for (int k = 0; k < COLONNE; ++k) {
        std::snprintf(numero, sizeof numero, "%3d", k);
        testo += numero;
    }
    testo += "\n";
    for (int r = 0; r < RIGHE; ++r) {
        // The newline comes first in each row, so a blank line separates the header from row 0.
        std::snprintf(numero, sizeof numero, "\n%2d: ", r);
        testo += numero;
        for (int k = 0; k < COLONNE; ++k) {
            std::snprintf(numero, sizeof numero, "%3d", intero_in_tripletta(cella(schema, r, k)).a);
            testo += numero;
        }
    }
    testo += "\n";
    return testo;
}

std::string immagine_come_testo(const Schema& schema)
{
    const Immagine immagine = immagine_schema(schema);
    // Built from the range, since zero bytes are part of the image and must not end the string.
    return std::string(immagine.begin(), immagine.end());
}

std::string immagine_di_riga(int riga, std::int32_t valore)
{
    // The braces zero the cells of the other rows.
    Schema schema{};
    for (int k = 0; k < COLONNE; ++k)
        cella(schema, riga, k) = valore;
    return immagine_come_testo(schema);
}
