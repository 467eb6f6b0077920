// A new file beside another, its folder flushed, the ending signals held.
#include "accanto.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>

#include "livello/sistema.h"
#include "livello/trasferimento.h"

std::string cartella_di(const std::string& percorso)
{
    const std::size_t barra = percorso.rfind('/');
    if (barra == std::string::npos)
        return ".";
    // A slash at position 0 is kept, since cutting there would leave an empty folder: "/a" gives
    // "/", "x/a" gives "x".
    return barra == 0 ? "/" : percorso.substr(0, barra);
}

int crea_accanto(const std::string& bersaglio, bool punto, int modi, mode_t permessi, std::string& temporaneo)
{
    static constexpr char CIFRE[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::size_t SUFFISSO = 7;  // ".XXXXXX"
    const std::size_t barra = bersaglio.rfind('/');
    std::string base = barra == std::string::npos ? bersaglio : bersaglio.substr(barra + 1);
    // With NAME_MAX at 255, the base keeps at most 247 bytes when dotted and 248 otherwise,
    // leaving room for the suffix.
    base.resize(std::min(base.size(), std::size_t{NAME_MAX} - (punto ? 1 : 0) - SUFFISSO));
    const std::string radice = cartella_di(bersaglio) + (punto ? "/." : "/") + base + ".";
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        // A failed getrandom leaves the bytes zero; adding the attempt number still varies the
        // name, "000000" first and then "111111".
        unsigned char caso[SUFFISSO - 1] = {};
        (void)!::getrandom(caso, sizeof caso, 0);
        temporaneo = radice;
        for (const unsigned char c : caso)
            temporaneo += CIFRE[(c + static_cast<unsigned>(tentativo)) % (sizeof CIFRE - 1)];
        const int fd = operazioni_file().apri(temporaneo.c_str(), modi | O_CREAT | O_EXCL | O_NOFOLLOW, permessi);
        // Only a taken name is worth another try; any other failure goes back with errno as the
        // open set it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int sincronizza_cartella(const std::string& percorso)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(cartella_di(percorso).c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return 0;
    // The errno is saved before the close, which may overwrite it.
    const int errore = sincronizza(fd) ? 0 : errno;
    os.chiudi(fd);
    return errore;
}

// The mask belongs to the calling thread, so the object must be destroyed on the thread that made
// it.
SegnaliTenuti::SegnaliTenuti()
{
    sigset_t tenuti;
    sigemptyset(&tenuti);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&tenuti, s);
    ::pthread_sigmask(SIG_BLOCK, &tenuti, &prima);
}

// Restoring the saved mask, not unblocking the four signals, keeps held whatever the caller or an
// outer holder had already blocked.
SegnaliTenuti::~SegnaliTenuti()
{
    ::pthread_sigmask(SIG_SETMASK, &prima, nullptr);
}
