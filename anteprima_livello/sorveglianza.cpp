// SPDX-License-Identifier: GPL-3.0-or-later
// The guards for a followed path: its link chain and the folders above.
#include "sorveglianza.h"

#include <climits>
#include <unistd.h>

#include "livello/percorso.h"

namespace {

std::string unisci(const std::string& cartella, const std::string& nome)
{
    return cartella + (cartella.ends_with("/") ? "" : "/") + nome;
}

}  // namespace

// Each entry the kernel looks up to reach the file is guarded in its
// folder: a folder on the way, a link (to a folder or to the file) and the
// file itself; and for a link, the entries its target names, from its own
// folder on. A walk that stops (a folder missing, a chain too long) has
// the guards up to there, so what comes back is seen.
std::vector<Guardia> da_sorvegliare(const std::string& file)
{
    std::vector<Guardia> guardie;
    for (PassoPercorso& passo : risolvi_percorso(file).passi)
        guardie.push_back({std::move(passo.cartella), std::move(passo.nome), passo.ultimo});
    return guardie;
}

std::string percorso_assoluto(const char* file)
{
    std::string percorso = file;
    if (percorso.starts_with("/"))
        return percorso;
    char qui[PATH_MAX];
    if (::getcwd(qui, sizeof qui) == nullptr)
        return percorso;  // no name for here: followed as given
    return unisci(qui, percorso);
}
