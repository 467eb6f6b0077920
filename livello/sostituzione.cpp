// Replacing a file: a temporary one beside the target, renamed over it.
#include "sostituzione.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "segnale.h"
#include "sistema.h"
#include "trasferimento.h"

namespace {

constexpr int MAX_COLLEGAMENTI = 40;  // as the kernel follows at most
constexpr std::size_t SUFFISSO = 7;   // ".XXXXXX"
constexpr int SEGNALI[] = {SIGINT, SIGTERM, SIGHUP};

std::string cartella_di(const std::string& percorso)
{
    const std::size_t barra = percorso.rfind('/');
    if (barra == std::string::npos)
        return ".";
    return barra == 0 ? "/" : percorso.substr(0, barra);
}

// The file that writing to NAME would reach: NAME itself, or the end of its
// chain of links, which need not exist yet. Empty with `errore` set when
// the chain cannot be followed.
std::string destinazione(const char* nome, int& errore)
{
    const OperazioniFile& os = operazioni_file();
    std::string percorso = nome;
    for (int salti = 0; salti <= MAX_COLLEGAMENTI; ++salti) {
        struct stat info {};
        if (os.stato_nome(percorso.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return percorso;
            errore = errno;
            return {};
        }
        if (!S_ISLNK(info.st_mode))
            return percorso;
        char collegamento[PATH_MAX];
        const ssize_t n = os.leggi_collegamento(percorso.c_str(), collegamento, sizeof collegamento);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof collegamento) {
            errore = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        std::string prossimo(collegamento, static_cast<std::size_t>(n));
        percorso = prossimo.starts_with('/') ? prossimo : cartella_di(percorso) + "/" + prossimo;
    }
    errore = ELOOP;
    return {};
}

// The temporary file's name, for the signal handlers: a fixed buffer, since
// they may only call what is async-signal-safe.
char temporaneo[PATH_MAX + NAME_MAX + 2];
volatile std::sig_atomic_t temporaneo_esiste = 0;
struct sigaction precedenti[std::size(SEGNALI)];

void su_segnale(int segnale)
{
    if (temporaneo_esiste)
        (void)operazioni_file().cancella(temporaneo);
    termina_col_segnale(segnale);
}

void proteggi()
{
    struct sigaction azione {};
    azione.sa_handler = su_segnale;
    sigemptyset(&azione.sa_mask);
    for (const int s : SEGNALI)
        sigaddset(&azione.sa_mask, s);
    for (std::size_t i = 0; i < std::size(SEGNALI); ++i) {
        ::sigaction(SEGNALI[i], nullptr, &precedenti[i]);
        if (precedenti[i].sa_handler != SIG_IGN)
            ::sigaction(SEGNALI[i], &azione, nullptr);
    }
}

void smetti_di_proteggere()
{
    for (std::size_t i = 0; i < std::size(SEGNALI); ++i)
        ::sigaction(SEGNALI[i], &precedenti[i], nullptr);
}

// Creates the temporary file beside `bersaglio`, its name in `temporaneo`.
int crea_temporaneo(const std::string& bersaglio, mode_t permessi)
{
    const std::string cartella = cartella_di(bersaglio);
    const std::size_t barra = bersaglio.rfind('/');
    std::string base = barra == std::string::npos ? bersaglio : bersaglio.substr(barra + 1);
    base.resize(std::min(base.size(), std::size_t{NAME_MAX} - 1 - SUFFISSO));
    const std::string radice = cartella + "/." + base + ".";
    if (radice.size() + SUFFISSO >= sizeof temporaneo) {
        errno = ENAMETOOLONG;
        return -1;
    }
    static constexpr char CIFRE[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        unsigned char caso[SUFFISSO - 1] = {};
        (void)!::getrandom(caso, sizeof caso, 0);
        std::string nome = radice;
        for (const unsigned char c : caso)
            nome += CIFRE[(c + static_cast<unsigned>(tentativo)) % (sizeof CIFRE - 1)];
        std::memcpy(temporaneo, nome.c_str(), nome.size() + 1);
        temporaneo_esiste = 1;
        const int fd = operazioni_file().apri(temporaneo, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, permessi);
        if (fd >= 0)
            return fd;
        temporaneo_esiste = 0;
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// The old file's mode, and owner and group as far as we may give them.
void come_il_vecchio(int fd, const struct stat& vecchio)
{
    const OperazioniFile& os = operazioni_file();
    if (os.cambia_proprietario(fd, vecchio.st_uid, vecchio.st_gid) != 0)
        (void)os.cambia_proprietario(fd, static_cast<uid_t>(-1), vecchio.st_gid);
    (void)os.cambia_modo(fd, vecchio.st_mode & 07777);
}

// A rename is on the disk once the directory that holds it is. A folder
// we may write in but not read cannot be opened to be flushed: the rename
// stands all the same, as it would for any other program.
int sincronizza_cartella(const std::string& bersaglio)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(cartella_di(bersaglio).c_str(), O_RDONLY | O_DIRECTORY, 0);
    if (fd < 0)
        return 0;
    const int errore = sincronizza(fd) ? 0 : errno;
    os.chiudi(fd);
    return errore;
}

int scrivi_e_rinomina(int fd, const std::string& bersaglio, std::string_view contenuto)
{
    const OperazioniFile& os = operazioni_file();
    int errore = 0;
    if (!scrivi_tutto(fd, contenuto.data(), contenuto.size()) || !sincronizza(fd))
        errore = errno;
    if (os.chiudi(fd) != 0 && errore == 0)
        errore = errno;
    if (errore == 0 && os.rinomina(temporaneo, bersaglio.c_str()) != 0)
        errore = errno;
    if (errore != 0)
        return errore;
    temporaneo_esiste = 0;
    return sincronizza_cartella(bersaglio);
}

}  // namespace

int sostituisci_file(const char* nome, std::string_view contenuto)
{
    int errore = 0;
    const std::string bersaglio = destinazione(nome, errore);
    if (bersaglio.empty())
        return errore;
    struct stat vecchio {};
    const bool esiste = operazioni_file().stato_nome(bersaglio.c_str(), &vecchio) == 0;
    proteggi();
    // A new file: 0666, narrowed by the umask as any create is. In place of
    // an old one: private until it has the old one's owner and mode.
    const int fd = crea_temporaneo(bersaglio, esiste ? 0600 : 0666);
    if (fd < 0) {
        errore = errno;
    } else {
        if (esiste)
            come_il_vecchio(fd, vecchio);
        errore = scrivi_e_rinomina(fd, bersaglio, contenuto);
        if (errore != 0 && temporaneo_esiste)
            (void)operazioni_file().cancella(temporaneo);
    }
    temporaneo_esiste = 0;
    smetti_di_proteggere();
    return errore;
}
