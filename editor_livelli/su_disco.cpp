// The level the level file holds. The hang-up copy's handler reads it, so it
// changes only with the closing signals held off.
#include "su_disco.h"

#include <cstring>

#include "griglia_intera.h"
#include "obiettivo_livello.h"
#include "sessione.h"

namespace {

Schema& su_disco = sessione.su_disco;

}  // namespace

void ricorda_su_disco(const Schema& schema, std::string_view obiettivo)
{
    const Trattenuti t = trattieni_chiusura();
    assegna_schema(su_disco, schema);
    sessione.obiettivo_su_disco = obiettivo;
    rilascia(t);
}

bool livello_modificato(const Schema& schema)
{
    return std::memcmp(&schema, &su_disco, sizeof schema) != 0 || obiettivo_modificato();
}

const Schema& schema_su_disco()
{
    return su_disco;
}
