// The hang-up copy: a signal handler and the state it reads. The names and
// the buffers are made beforehand; the handler fills the image and hands it
// to the level library's copy from a handler, which is async-signal-safe.
#include "copia_hup.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string.h>
#include <unistd.h>

#include "copia_da_gestore.h"
#include "griglia_intera.h"
#include "segnale.h"
#include "su_disco.h"

namespace {

struct Copia {
    DestinazioneCopia accanto;  // FILE.hup
    DestinazioneCopia in_casa;  // $HOME/<file's own name>.hup, or a name of its own there
    PercorsoCopia livello;      // the level file, whose permissions the copy takes
    bool pronta;
    const Schema* schema;       // the grid a hang-up saves
};
Copia copia{};

// The handler's own buffers: it runs with all of its signals held off, so
// it never meets itself here.
Immagine immagine;
SpazioCopia spazio;
char messaggio[SPAZIO_PERCORSO_COPIA + 64];

void prepara(std::string_view nome_file)
{
    const std::size_t barra = nome_file.rfind('/');
    const std::string_view cartella =
        barra == std::string_view::npos ? std::string_view{} : nome_file.substr(0, barra + 1);
    const std::string_view proprio = nome_file.substr(cartella.size());
    (void)prepara_destinazione(copia.accanto, cartella, proprio, ".hup", false);

    const char* casa = std::getenv("HOME");
    const std::string_view home = casa != nullptr ? casa : "";
    std::string_view cartella_casa = home;
    char con_barra[SPAZIO_PERCORSO_COPIA];
    if (!home.empty() && home.back() != '/' && home.size() + 1 < sizeof con_barra) {
        memcpy(con_barra, home.data(), home.size());
        con_barra[home.size()] = '/';
        cartella_casa = std::string_view(con_barra, home.size() + 1);
    }
    copia.in_casa.usabile = false;
    if (!home.empty() && !proprio.empty())
        (void)prepara_destinazione(copia.in_casa, cartella_casa, proprio, ".hup", true);

    copia.livello.lunghezza = 0;
    if (nome_file.size() < sizeof copia.livello.testo) {
        memcpy(copia.livello.testo, nome_file.data(), nome_file.size());
        copia.livello.lunghezza = nome_file.size();
    }
    copia.livello.testo[copia.livello.lunghezza] = '\0';
    copia.pronta = true;
}

char* aggiungi(char* p, const char* testo, std::size_t quanti)
{
    memcpy(p, testo, quanti);
    return p + quanti;
}

void dillo(const char* testo, std::size_t quanti, const PercorsoCopia* percorso)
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
    if (schema == nullptr || !copia.pronta || !schema_modificato(*schema))
        return;
    // Pure: it fills an array and calls nothing.
    immagine = immagine_schema(*schema);
    const mode_t permessi = copia.livello.lunghezza > 0 ? permessi_della_copia(copia.livello.testo) : 0666;
    if (copia_da_gestore(copia.accanto, immagine.data(), immagine.size(), permessi, spazio))
        return;
    static constexpr char DOVE[] = "copia della griglia in ";
    static constexpr char DA_NESSUNA_PARTE[] =
        "copia della griglia non scritta: nessuna cartella la accetta\n";
    if (copia_da_gestore(copia.in_casa, immagine.data(), immagine.size(), permessi, spazio))
        dillo(DOVE, sizeof DOVE - 1, &spazio.scritta);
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

}  // namespace

void imposta_file_copia(std::string_view nome_file)
{
    const Trattenuti t = trattieni_chiusura();
    prepara(nome_file);
    rilascia(t);
}

void proteggi_da_chiusura(const Schema& schema)
{
    const Trattenuti t = trattieni_chiusura();
    copia.schema = &schema;
    rilascia(t);
    struct sigaction azione{};
    azione.sa_handler = su_chiusura;
    azione.sa_mask = segnali_di_chiusura();
    for (const int segnale : {SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
        ::sigaction(segnale, &azione, nullptr);
}

void chiusura_del_terminale()
{
    // A SIGHUP that comes meanwhile waits: the copy is written once.
    const sigset_t insieme = segnali_di_chiusura();
    ::sigprocmask(SIG_BLOCK, &insieme, nullptr);
    su_chiusura(SIGHUP);
}
