// SPDX-License-Identifier: GPL-3.0-or-later
// The history of changes: a list of steps and how far undo has gone back in
// it. A step holds runs of neighbouring cells, each with the values they had
// before the command and after it, and the objective's two texts when the
// command changed it.
#include "storia.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "griglia_intera.h"

namespace {

// Writes either side of a step into the grid, and into the objective. A
// step can span the whole grid (null, load), so it is laid on a copy and the
// grid replaced at once, the objective with it: a hang-up meanwhile saves
// one whole state, never half of each.
void applica(const Passo& passo, Mappa& mappa, bool dopo)
{
    Schema nuovo = mappa.schema;
    const std::int32_t* valori = passo.valori.data();
    for (const Tratto& tratto : passo.tratti) {
        const std::int32_t* lato = dopo ? valori + tratto.quante : valori;
        std::copy_n(lato, tratto.quante, nuovo.celle.begin() + tratto.inizio);
        valori += 2 * tratto.quante;
    }
    if (!passo.obiettivo) {
        assegna_schema(mappa.schema, nuovo);
        return;
    }
    assegna_mappa(mappa, nuovo, dopo ? passo.obiettivo->dopo : passo.obiettivo->prima);
}

// Keeps the step: what redo could put back is gone.
void aggiungi(Storia& storia, Passo&& passo)
{
    storia.passi.resize(storia.fatti);
    storia.passi.push_back(std::move(passo));
    if (storia.passi.size() > PASSI_MASSIMI)
        storia.passi.pop_front();
    storia.fatti = storia.passi.size();
}

// The cells' values before and after, for each run of the step in turn.
void copia_valori(Passo& passo, const Schema& prima, const Schema& dopo)
{
    std::size_t totale = 0;
    for (const Tratto& tratto : passo.tratti)
        totale += tratto.quante;
    // Reserved, not sized: zeroing a whole grid's worth first would cost as
    // much as the copy.
    passo.valori.reserve(2 * totale);
    for (const Tratto& tratto : passo.tratti) {
        const std::int32_t* vecchie = prima.celle.data() + tratto.inizio;
        const std::int32_t* nuove = dopo.celle.data() + tratto.inizio;
        passo.valori.insert(passo.valori.end(), vecchie, vecchie + tratto.quante);
        passo.valori.insert(passo.valori.end(), nuove, nuove + tratto.quante);
    }
}

}  // namespace

void registra_modifica(Storia& storia, const Schema& prima, const Schema& dopo)
{
    Passo passo{tratti_cambiati(prima, dopo), {}, {}};
    if (passo.tratti.empty())
        return;
    copia_valori(passo, prima, dopo);
    aggiungi(storia, std::move(passo));
}

void registra_modifica(Storia& storia, const Schema& prima, const Schema& dopo, std::string_view obiettivo_prima,
                       std::string_view obiettivo_dopo)
{
    Passo passo{tratti_cambiati(prima, dopo), {}, {}};
    if (obiettivo_prima != obiettivo_dopo)
        passo.obiettivo = std::make_unique<CambioObiettivo>(
            CambioObiettivo{std::string(obiettivo_prima), std::string(obiettivo_dopo)});
    if (passo.tratti.empty() && !passo.obiettivo)
        return;
    copia_valori(passo, prima, dopo);
    aggiungi(storia, std::move(passo));
}

void registra_obiettivo(Storia& storia, std::string_view obiettivo_prima, std::string_view obiettivo_dopo)
{
    if (obiettivo_prima == obiettivo_dopo)
        return;
    Passo passo{};
    passo.obiettivo = std::make_unique<CambioObiettivo>(
        CambioObiettivo{std::string(obiettivo_prima), std::string(obiettivo_dopo)});
    aggiungi(storia, std::move(passo));
}

bool annulla(Storia& storia, Mappa& mappa)
{
    if (storia.fatti == 0)
        return false;
    applica(storia.passi[--storia.fatti], mappa, false);
    return true;
}

bool ripristina(Storia& storia, Mappa& mappa)
{
    if (storia.fatti == storia.passi.size())
        return false;
    applica(storia.passi[storia.fatti++], mappa, true);
    return true;
}

std::size_t quanti_annullabili(const Storia& storia)
{
    return storia.fatti;
}

void dimentica_storia(Storia& storia)
{
    storia = Storia{};
}
