// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a path, and walking it through its links.
#include "livello/percorso.h"

#include <cerrno>
#include <climits>
#include <deque>

#include "livello/sistema.h"

namespace {

constexpr int MAX_COLLEGAMENTI = 40;  // as the kernel follows at most

// The components of a path, in order, without the empty ones and ".".
void aggiungi_componenti(std::deque<std::string>& resto, std::string_view percorso)
{
    std::deque<std::string> nuovi;
    std::size_t inizio = 0;
    // The bound is inclusive so that an empty tail is met and dropped like any other empty
    // component: "a//b/" gives a, b.
    while (inizio <= percorso.size()) {
        std::size_t fine = percorso.find('/', inizio);
        if (fine == std::string_view::npos)
            fine = percorso.size();
        const std::string_view componente = percorso.substr(inizio, fine - inizio);
        if (!componente.empty() && componente != ".")
            nuovi.emplace_back(componente);
        inizio = fine + 1;
    }
    // In front of what is still waiting, in one insertion that keeps their order: in "l/b", a link
    // l to "x/y" leaves x, y, b.
    resto.insert(resto.begin(), nuovi.begin(), nuovi.end());
}

std::string unisci(std::string_view cartella, std::string_view nome)
{
    std::string unito(cartella);
    if (!unito.empty() && unito.back() != '/')
        unito += '/';
    unito.append(nome);
    return unito;
}

// One folder up from `cammino`, which holds no link: its last component
// goes, but the root stays, and above the working directory the way up
// is kept as "..".
void sali(std::string& cammino)
{
    if (cammino == "/")
        return;
    // "a/b" becomes "a", "a" becomes empty, an empty path becomes ".." and ".." becomes "../..".
    const PercorsoDiviso diviso = dividi_percorso(cammino);
    if (cammino.empty() || diviso.nome == "..") {
        cammino = unisci(cammino, "..");
        return;
    }
    cammino = cartella_di(cammino);
    // Inside the walk the working directory is the empty string, so the next join gives "x" and
    // not "./x".
    if (cammino == ".")
        cammino.clear();
}

}  // namespace

// Both parts are views into `percorso` and live no longer than it. The folder keeps its slash:
// "a/b" gives "a/" and "b", "b" an empty folder.
PercorsoDiviso dividi_percorso(std::string_view percorso)
{
    const std::size_t barra = percorso.rfind('/');
    if (barra == std::string_view::npos)
        return {{}, percorso};
    return {percorso.substr(0, barra + 1), percorso.substr(barra + 1)};
}

// Drops the slash that dividi_percorso keeps, except for the root: "/a" gives "/", "a/b" gives
// "a", "b" gives ".".
std::string cartella_di(std::string_view percorso)
{
    const std::string_view cartella = dividi_percorso(percorso).cartella;
    if (cartella.empty())
        return ".";
    return cartella.size() == 1 ? "/" : std::string(cartella.substr(0, cartella.size() - 1));
}

// `cammino` holds the part already resolved, free of links, and `resto` the components still to
// walk. A folder moves from one to the other; a link is replaced in `resto` by the components of
// its target.
PercorsoRisolto risolvi_percorso(std::string_view percorso)
{
    const OperazioniFile& os = operazioni_file();
    PercorsoRisolto r;
    std::string cammino = percorso.starts_with('/') ? "/" : "";
    std::deque<std::string> resto;
    aggiungi_componenti(resto, percorso);
    int salti = 0;
    while (!resto.empty()) {
        const std::string componente = std::move(resto.front());
        resto.pop_front();
        // Dropping a component as text is right only because `cammino` has no links left: after a
        // link, ".." means the parent of its target.
        if (componente == "..") {
            sali(cammino);
            continue;
        }
        // Can be true more than once: a link in last place puts new components into `resto`.
        const bool ultimo = resto.empty();
        // Recorded before the name is looked up, so links and a name that does not exist are among
        // the steps too.
        r.passi.push_back({cammino, componente, ultimo});
        const std::string candidato = unisci(cammino, componente);
        struct stat info {};
        if (os.stato_nome(candidato.c_str(), &info) != 0) {
            // A missing last name is a result, not an error: the path where a file could be
            // created, also when a dangling link led to it.
            if (errno == ENOENT && ultimo) {
                r.percorso = candidato;
                return r;
            }
            r.errore = errno;
            return r;
        }
        if (!S_ISLNK(info.st_mode)) {
            if (ultimo) {
                r.percorso = candidato;
                r.esiste = true;
                r.fine = info;
                return r;
            }
            if (!S_ISDIR(info.st_mode)) {
                r.errore = ENOTDIR;
                return r;
            }
            cammino = candidato;
            continue;
        }
        // Also what ends a cycle such as a to b to a: the 41st link gives ELOOP.
        if (++salti > MAX_COLLEGAMENTI) {
            r.errore = ELOOP;
            return r;
        }
        char collegamento[PATH_MAX];
        const ssize_t n = os.leggi_collegamento(candidato.c_str(), collegamento, sizeof collegamento);
        // readlink cuts a long target without saying so, so a full buffer counts as too long.
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof collegamento) {
            // An empty link leads nowhere, as the kernel reads it.
            r.errore = n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG;
            return r;
        }
        const std::string_view bersaglio(collegamento, static_cast<std::size_t>(n));
        // A relative target starts from the folder holding the link, which `cammino` still is, as
        // the link's name was never added to it.
        if (bersaglio.starts_with('/'))
            cammino.assign(1, '/');
        aggiungi_componenti(resto, bersaglio);
    }
    // Nothing but folders and "." or "..": the folder reached.
    r.percorso = cammino.empty() ? "." : cammino;
    if (os.stato_nome(r.percorso.c_str(), &r.fine) != 0) {
        r.errore = errno;
        r.percorso.clear();
        return r;
    }
    r.esiste = true;
    return r;
}
