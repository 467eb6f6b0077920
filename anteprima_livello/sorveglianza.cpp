// The guards for a followed path: its link chain and the folders above.
#include "sorveglianza.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders from the root down to `cartella`, each guarded for the name
// of the next component, then `cartella` for `nome`.
void aggiungi(std::vector<Guardia>& guardie, const std::string& cartella, const std::string& nome)
{
    std::string sopra = "/";
    std::size_t inizio = 0;
    while (inizio < cartella.size()) {
        std::size_t fine = cartella.find('/', inizio);
        if (fine == std::string::npos)
            fine = cartella.size();
        const std::string componente = cartella.substr(inizio, fine - inizio);
        inizio = fine + 1;
        if (componente.empty() || componente == ".")
            continue;
        if (componente == "..") {  // read as a person reads the path
            sopra.erase(std::max<std::size_t>(sopra.rfind('/'), 1));
            continue;
        }
        guardie.push_back({sopra, componente, false});
        sopra += (sopra.size() > 1 ? "/" : "") + componente;
    }
    guardie.push_back({sopra, nome, true});
}

std::string unisci(const std::string& cartella, const std::string& nome)
{
    return cartella + (cartella.ends_with("/") ? "" : "/") + nome;
}

}  // namespace

std::vector<Guardia> da_sorvegliare(const std::string& file)
{
    std::vector<Guardia> guardie;
    std::string percorso = file;
    for (int passo = 0; passo <= 40; ++passo) {
        while (percorso.size() > 1 && percorso.ends_with("/"))
            percorso.pop_back();
        const std::size_t barra = percorso.rfind('/');
        const std::string nome = percorso.substr(barra + 1);
        aggiungi(guardie, barra == 0 ? "/" : percorso.substr(0, barra), nome);
        percorso = unisci(guardie.back().cartella, nome);
        struct stat stato{};
        if (::lstat(percorso.c_str(), &stato) != 0 || !S_ISLNK(stato.st_mode))
            break;
        char bersaglio[PATH_MAX];
        const ssize_t n = ::readlink(percorso.c_str(), bersaglio, sizeof bersaglio - 1);
        if (n <= 0)
            break;
        const std::string dove(bersaglio, static_cast<std::size_t>(n));
        percorso = dove.starts_with("/") ? dove : unisci(guardie.back().cartella, dove);
    }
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
