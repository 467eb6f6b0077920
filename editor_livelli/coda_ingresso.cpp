// The paste queue: one string and how far it has been used.
#include "coda_ingresso.h"

#include <algorithm>

#include "sessione.h"

namespace {

StatoIngresso& ingresso = sessione.ingresso;

// Moves past what was used; once all of it is, the queue is empty again.
void consuma_fino_a(std::size_t posto)
{
    ingresso.letto = posto;
    if (ingresso.letto >= ingresso.in_attesa.size()) {
        ingresso.in_attesa.clear();
        ingresso.letto = 0;
    }
}

}  // namespace

void accoda_ingresso(std::string_view testo)
{
    ingresso.in_attesa.append(testo);
}

bool ingresso_in_attesa()
{
    return ingresso.letto < ingresso.in_attesa.size();
}

void prendi_riga_in_attesa(std::string& riga)
{
    const std::size_t fine = std::min(ingresso.in_attesa.find('\n', ingresso.letto), ingresso.in_attesa.size());
    riga.assign(ingresso.in_attesa, ingresso.letto, fine - ingresso.letto);
    consuma_fino_a(fine + 1);
}

unsigned char prendi_carattere_in_attesa()
{
    const auto c = static_cast<unsigned char>(ingresso.in_attesa[ingresso.letto]);
    consuma_fino_a(ingresso.letto + 1);
    return c;
}

void trattieni_le_altre_righe(std::string& riga)
{
    const std::size_t fine = riga.find_first_of("\n\r");
    if (fine == std::string::npos)
        return;
    std::string& in_attesa = ingresso.in_attesa;
    in_attesa.assign(riga, fine + 1);
    for (char& c : in_attesa)
        if (c == '\r')
            c = '\n';
    if (!in_attesa.empty() && in_attesa.back() != '\n')
        in_attesa += '\n';
    riga.resize(fine);
}
