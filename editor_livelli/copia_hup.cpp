// The hang-up copy: a signal handler and the state it reads.
//
// The handler may run in the middle of any other code, malloc and stdio
// included, so it only touches plain byte arrays made beforehand and calls
// only what POSIX allows in a handler (open, write, fsync, close, rename,
// unlink, getpid, memcmp, memcpy). That is why it has its own small writer
// rather than the level library's file replacement, which allocates and
// sets handlers of its own, and which follows a link at the name, as a save
// must and a copy in a shared folder must not.
#include "copia_hup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

#include "file_livello.h"
#include "segnale.h"

namespace {

// A path as long as the system takes one, with room for the temporary's
// suffix and a NUL.
constexpr std::size_t SPAZIO_PERCORSO = PATH_MAX + 64;

struct Percorso {
    char testo[SPAZIO_PERCORSO];
    std::size_t lunghezza;
};

// One place the copy may go: its final name, and the folder (with its
// slash, or empty for the working directory) where it is first written
// under a name of its own.
struct Destinazione {
    bool usabile;
    Percorso nome;
    Percorso cartella;
};

struct Copia {
    Destinazione accanto;  // FILE.hup
    Destinazione in_casa;  // $HOME/<file's own name>.hup
    bool pronta;
    Schema su_disco;       // what the file holds after the last save or load
    const Schema* schema;  // the grid a hang-up saves
};
Copia copia{};

// The handler's own buffers: it runs with both of its signals held off, so
// it never meets itself here.
unsigned char immagine[DIMENSIONE_IMMAGINE];
std::uint32_t celle[CELLE];
char temporaneo[SPAZIO_PERCORSO];
char messaggio[SPAZIO_PERCORSO + 64];

static_assert(sizeof celle == sizeof(Schema));

sigset_t segnali_di_chiusura()
{
    sigset_t insieme;
    sigemptyset(&insieme);
    sigaddset(&insieme, SIGHUP);
    sigaddset(&insieme, SIGTERM);
    return insieme;
}

// Sets a path from pieces, or leaves it unusable when they do not fit.
bool componi(Percorso& percorso, std::initializer_list<std::string_view> pezzi)
{
    std::size_t totale = 0;
    for (const std::string_view pezzo : pezzi)
        totale += pezzo.size();
    // Room left for the temporary's suffix.
    if (totale + 48 > sizeof percorso.testo)
        return false;
    char* p = percorso.testo;
    for (const std::string_view pezzo : pezzi) {
        // An empty view may hold no pointer at all.
        if (pezzo.empty())
            continue;
        memcpy(p, pezzo.data(), pezzo.size());
        p += pezzo.size();
    }
    *p = '\0';
    percorso.lunghezza = totale;
    return true;
}

void prepara(std::string_view nome_file)
{
    const std::size_t barra = nome_file.rfind('/');
    const std::string_view cartella =
        barra == std::string_view::npos ? std::string_view{} : nome_file.substr(0, barra + 1);
    const std::string_view proprio = nome_file.substr(cartella.size());
    copia.accanto.usabile = componi(copia.accanto.nome, {nome_file, ".hup"}) &&
                            componi(copia.accanto.cartella, {cartella});

    const char* casa = std::getenv("HOME");
    const std::string_view home = casa != nullptr ? casa : "";
    const std::string_view barra_finale = !home.empty() && home.back() != '/' ? "/" : "";
    copia.in_casa.usabile = !home.empty() && !proprio.empty() &&
                            componi(copia.in_casa.nome, {home, barra_finale, proprio, ".hup"}) &&
                            componi(copia.in_casa.cartella, {home, barra_finale});
    copia.pronta = true;
}

char* aggiungi(char* p, const char* testo, std::size_t quanti)
{
    memcpy(p, testo, quanti);
    return p + quanti;
}

char* aggiungi_numero(char* p, unsigned long n)
{
    char cifre[24];
    std::size_t quante = 0;
    do {
        cifre[quante++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (quante > 0)
        *p++ = cifre[--quante];
    return p;
}

bool scrivi_intero(int fd, const unsigned char* dati, std::size_t quanti)
{
    while (quanti > 0) {
        const ssize_t n = ::write(fd, dati, quanti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        dati += n;
        quanti -= static_cast<std::size_t>(n);
    }
    return true;
}

// The image goes to a new file of its own in the destination's folder, and
// only once all of it is on the disk is it renamed over the copy. So an old
// copy stays until a whole new one replaces it, a link planted at the
// copy's name is replaced, never followed, and a FIFO there never blocks:
// nothing but the new file is ever opened.
bool scrivi_in(const Destinazione& destinazione)
{
    if (!destinazione.usabile)
        return false;
    const unsigned long processo = static_cast<unsigned long>(::getpid());
    int fd = -1;
    // A name already taken, left by a crash or planted, is passed over.
    for (unsigned long tentativo = 0; fd < 0 && tentativo < 100; ++tentativo) {
        char* p = aggiungi(temporaneo, destinazione.cartella.testo, destinazione.cartella.lunghezza);
        p = aggiungi(p, ".editor_livelli-", 16);
        p = aggiungi_numero(p, processo);
        *p++ = '-';
        p = aggiungi_numero(p, tentativo);
        *p = '\0';
        // O_EXCL with O_CREAT never follows a link, not even a dangling one.
        fd = ::open(temporaneo, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool riuscito = scrivi_intero(fd, immagine, sizeof immagine) && ::fsync(fd) == 0;
    riuscito = ::close(fd) == 0 && riuscito;
    if (riuscito && ::rename(temporaneo, destinazione.nome.testo) == 0) {
        // The new name on the disk too, not only the bytes.
        const char* cartella = destinazione.cartella.lunghezza > 0 ? destinazione.cartella.testo : ".";
        const int fd_cartella = ::open(cartella, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_cartella >= 0) {
            (void)::fsync(fd_cartella);
            ::close(fd_cartella);
        }
        return true;
    }
    ::unlink(temporaneo);
    return false;
}

void dillo(const char* testo, std::size_t quanti, const Percorso* percorso)
{
    char* p = aggiungi(messaggio, testo, quanti);
    if (percorso != nullptr) {
        p = aggiungi(p, percorso->testo, percorso->lunghezza);
        *p++ = '\n';
    }
    (void)!::write(STDERR_FILENO, messaggio, static_cast<std::size_t>(p - messaggio));
}

void salva_copia()
{
    const Schema* schema = copia.schema;
    if (schema == nullptr || !copia.pronta || memcmp(schema, &copia.su_disco, sizeof *schema) == 0)
        return;
    // The file's bytes, the same on any host.
    memcpy(celle, schema, sizeof celle);
    for (std::size_t i = 0; i < CELLE; ++i)
        for (std::size_t k = 0; k < 4; ++k)
            immagine[i * 4 + k] = static_cast<unsigned char>(celle[i] >> (8 * k));
    if (scrivi_in(copia.accanto))
        return;
    static constexpr char DOVE[] = "copia della griglia in ";
    static constexpr char DA_NESSUNA_PARTE[] =
        "copia della griglia non scritta: nessuna cartella la accetta\n";
    if (scrivi_in(copia.in_casa))
        dillo(DOVE, sizeof DOVE - 1, &copia.in_casa.nome);
    else
        dillo(DA_NESSUNA_PARTE, sizeof DA_NESSUNA_PARTE - 1, nullptr);
}

[[noreturn]] void su_chiusura(int segnale)
{
    const int errore = errno;
    salva_copia();
    errno = errore;
    termina_col_segnale(segnale);
}

// Holds SIGHUP and SIGTERM off for the life of the record.
struct Trattenuti {
    sigset_t prima;
};

Trattenuti trattieni()
{
    Trattenuti t{};
    const sigset_t insieme = segnali_di_chiusura();
    ::sigprocmask(SIG_BLOCK, &insieme, &t.prima);
    return t;
}

void rilascia(const Trattenuti& t)
{
    ::sigprocmask(SIG_SETMASK, &t.prima, nullptr);
}

}  // namespace

void imposta_file_copia(std::string_view nome_file)
{
    const Trattenuti t = trattieni();
    prepara(nome_file);
    copia.su_disco = Schema{};
    rilascia(t);
}

void ricorda_su_disco(const Schema& schema)
{
    const Trattenuti t = trattieni();
    copia.su_disco = schema;
    rilascia(t);
}

bool schema_modificato(const Schema& schema)
{
    return memcmp(&schema, &copia.su_disco, sizeof schema) != 0;
}

void assegna_schema(Schema& destinazione, const Schema& origine)
{
    const Trattenuti t = trattieni();
    destinazione = origine;
    rilascia(t);
}

void proteggi_da_chiusura(const Schema& schema)
{
    const Trattenuti t = trattieni();
    if (!copia.pronta)
        prepara(NOME_FILE_LIVELLO);
    copia.schema = &schema;
    rilascia(t);
    struct sigaction azione{};
    azione.sa_handler = su_chiusura;
    azione.sa_mask = segnali_di_chiusura();
    ::sigaction(SIGHUP, &azione, nullptr);
    ::sigaction(SIGTERM, &azione, nullptr);
    // Past a file-size limit a write must fail and be reported, not kill the
    // editor with the level unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
}

void chiusura_del_terminale()
{
    // A SIGHUP that comes meanwhile waits: the copy is written once.
    const sigset_t insieme = segnali_di_chiusura();
    ::sigprocmask(SIG_BLOCK, &insieme, nullptr);
    su_chiusura(SIGHUP);
}
