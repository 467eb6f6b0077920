// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as a change journal. The first byte chooses how they are
// read: as the whole file; as what follows a whole header; or as a session
// of changes written by the library and then cut or damaged at a place the
// input chooses, where exactly the whole changes before the damage return.
#include <cstdint>
#include <string>
#include <vector>

#include "livello/giornale.h"
#include "livello/obiettivo.h"

namespace {

std::span<const unsigned char> come_byte(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// What holds for any bytes: nothing taken without a header, nothing more
// than the bytes could hold; and a whole record appended is one more.
void controlla(const std::string& byte)
{
    const Ripresa r = leggi_giornale(come_byte(byte));
    if (!r.valido) {
        if (r.voci != 0 || r.perdute != 0 || r.schema.celle != Schema{}.celle || !r.obiettivo.empty())
            __builtin_trap();
        return;
    }
    if (r.obiettivo.size() > OBIETTIVO_MASSIMO || r.voci * 14 > byte.size() || r.perdute > byte.size())
        __builtin_trap();
    if (r.perdute != 0)
        return;
    Schema dopo = r.schema;
    dopo.celle[byte.size() % CELLE] ^= 0x5a5a;
    const Ripresa poi = leggi_giornale(come_byte(byte + voce_celle(TipoVoce::MODIFICA, static_cast<std::uint32_t>(r.voci), r.schema, dopo)));
    if (poi.voci != r.voci + 1 || poi.perdute != 0 || poi.schema.celle != dopo.celle)
        __builtin_trap();
}

// Each group of four bytes one change: a run of cells set, an objective of
// a few bytes (`dati[0] % 4 == 3`), or both at once, one level record
// (`dati[0] % 16 == 11`).
struct Stato {
    Schema schema{};
    std::string obiettivo;
};

void cambia_celle(const std::uint8_t* dati, Stato& stato)
{
    const std::size_t inizio = (std::size_t{dati[1]} * 8) % CELLE;
    // Some runs one value (written once), others a value for each cell.
    const bool uno = dati[0] & 4;
    for (std::size_t c = inizio; c < CELLE && c < inizio + 1 + dati[2] % 60; ++c)
        stato.schema.celle[c] = static_cast<std::int32_t>(dati[3] * 16777619u + (uno ? 0 : c));
}

TipoVoce passo(const std::uint8_t* dati, Stato& stato)
{
    if (dati[0] % 4 == 3) {
        // A few letters: what an editor could write is an objective.
        stato.obiettivo.clear();
        for (int k = 0; k < dati[1] % 4; ++k)
            stato.obiettivo += static_cast<char>('a' + dati[2 + k % 2] % 26);
        if (dati[0] % 16 != 11)
            return TipoVoce::OBIETTIVO;
        cambia_celle(dati, stato);
        return TipoVoce::LIVELLO;
    }
    cambia_celle(dati, stato);
    return static_cast<TipoVoce>(1 + dati[0] % 3);
}

void sessione(const std::uint8_t* dati, std::size_t quanti)
{
    if (quanti < 4)
        return;
    const std::size_t danno = dati[0] | std::size_t{dati[1]} << 8 | std::size_t{dati[2]} << 16;
    const bool taglio = dati[3] & 1;
    const int bit = dati[0] % 8;
    dati += 4;
    quanti -= 4;
    Stato stato;
    std::string byte = intestazione_giornale(1, 2, stato.schema, stato.obiettivo);
    std::vector<std::size_t> fini{byte.size()};
    for (std::size_t i = 0; i + 4 <= quanti; i += 4) {
        const Schema prima = stato.schema;
        const auto numero = static_cast<std::uint32_t>(fini.size() - 1);
        const TipoVoce tipo = passo(dati + i, stato);
        byte += tipo == TipoVoce::OBIETTIVO ? voce_obiettivo(numero, stato.obiettivo)
                : tipo == TipoVoce::LIVELLO ? voce_livello(numero, prima, stato.schema, stato.obiettivo)
                                            : voce_celle(tipo, numero, prima, stato.schema);
        fini.push_back(byte.size());
    }
    const std::size_t dove = fini[0] + danno % (byte.size() - fini[0] + 1);
    std::string guasto = byte;
    if (taglio)
        guasto.resize(dove);
    else if (dove < guasto.size())
        guasto[dove] = static_cast<char>(guasto[dove] ^ (1 << bit));
    std::size_t intere = 0;
    while (intere + 1 < fini.size() && fini[intere + 1] <= dove)
        ++intere;
    Stato atteso;
    for (std::size_t k = 0; k < intere; ++k)
        passo(dati + 4 * k, atteso);
    const bool intatto = dove == byte.size() || (taglio && dove == fini[intere]);
    const Ripresa r = leggi_giornale(come_byte(guasto));
    if (!r.valido || r.voci != intere || r.schema.celle != atteso.schema.celle || r.obiettivo != atteso.obiettivo)
        __builtin_trap();
    const std::size_t perdute = taglio ? (intatto ? 0 : 1) : (intatto ? 0 : fini.size() - 1 - intere);
    if (r.perdute != perdute)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti)
{
    if (quanti == 0)
        return 0;
    const std::string resto(reinterpret_cast<const char*>(dati + 1), quanti - 1);
    switch (dati[0] % 3) {
    case 0:  // the whole file
        controlla(resto);
        break;
    case 1:  // after a whole header
        controlla(intestazione_giornale(7, 8, Schema{}, "obiettivo") + resto);
        break;
    default:
        sessione(dati + 1, quanti - 1);
    }
    return 0;
}
