// The grid the level file holds. The hang-up copy's handler reads it, so it
// changes only with the closing signals held off.
#include "su_disco.h"

#include <cstring>

#include "griglia_intera.h"
#include "sessione.h"

namespace {

Schema& su_disco = sessione.su_disco;

}  // namespace

void ricorda_su_disco(const Schema& schema)
{
    assegna_schema(su_disco, schema);
}

bool schema_modificato(const Schema& schema)
{
    return std::memcmp(&schema, &su_disco, sizeof schema) != 0;
}

const Schema& schema_su_disco()
{
    return su_disco;
}
