// The hang-up copy: a signal handler and the state it reads. The names and
// the buffers are made beforehand; the handler fills the level's bytes and
// hands them to the level library's copy from a handler, which is
// async-signal-safe.
#include "copia_hup.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string.h>
#include <unistd.h>

#include "livello/copia_da_gestore.h"
#include "giornale_editor.h"
#include "griglia_intera.h"
#include "livello/percorso.h"
#include "livello/segnale.h"
#include "sessione.h"

namespace {

// The session a hang-up saves: the handler reads it through this pointer
// alone, set before its handler is.
Sessione* protetta = nullptr;

void prepara(CopiaHup& copia, std::string_view nome_file)
{
    const auto [cartella, proprio] = dividi_percorso(nome_file);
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

void dillo(CopiaHup& copia, const char* testo, std::size_t quanti, const PercorsoCopia* percorso)
{
    char* messaggio = copia.messaggio;
    char* p = aggiungi(messaggio, testo, quanti);
    if (percorso != nullptr) {
        p = aggiungi(p, percorso->testo, percorso->lunghezza);
        *p++ = '\n';
    }
    (void)!::write(STDERR_FILENO, messaggio, static_cast<std::size_t>(p - messaggio));
}

// Whether the level differs from what the disk holds, and then its bytes
// in the handler's buffer, as save would write them; 0 when there is
// nothing to copy. Plain reads and copies: the objective's strings change
// only with this handler's signals held off, so they are whole here.
std::size_t prepara_byte(const Sessione& sessione_protetta, CopiaHup& copia)
{
    const Schema* schema = copia.schema;
    if (schema == nullptr || !copia.pronta)
        return 0;
    const std::string& obiettivo = sessione_protetta.obiettivo;
    const std::string& su_disco = sessione_protetta.obiettivo_su_disco;
    const bool uguale = memcmp(schema, &sessione_protetta.su_disco, sizeof *schema) == 0 &&
                        obiettivo.size() == su_disco.size() &&
                        memcmp(obiettivo.data(), su_disco.data(), obiettivo.size()) == 0;
    if (uguale)
        return 0;
    // Pure: it fills an array and calls nothing.
    copia.immagine = immagine_schema(*schema);
    unsigned char* byte = copia.livello_intero.data();
    memcpy(byte, copia.immagine.data(), DIMENSIONE_IMMAGINE);
    const std::size_t quanti = obiettivo.size() < OBIETTIVO_MASSIMO ? obiettivo.size() : OBIETTIVO_MASSIMO;
    memcpy(byte + DIMENSIONE_IMMAGINE, obiettivo.data(), quanti);
    return DIMENSIONE_IMMAGINE + quanti;
}

void salva_copia()
{
    if (protetta == nullptr)
        return;
    CopiaHup& copia = protetta->copia;
    const std::size_t quanti = prepara_byte(*protetta, copia);
    if (quanti == 0)
        return;
    const unsigned char* byte = copia.livello_intero.data();
    SpazioCopia& spazio = copia.spazio;
    const mode_t permessi = copia.livello.lunghezza > 0 ? permessi_della_copia(copia.livello.testo) : 0666;
    // The copy holds what the journal would recover: it goes.
    if (copia_da_gestore(copia.accanto, byte, quanti, permessi, spazio)) {
        togli_giornale_dal_gestore(protetta->giornale.gestore);
        return;
    }
    static constexpr char DOVE[] = "copia della griglia in ";
    static constexpr char DA_NESSUNA_PARTE[] =
        "copia della griglia non scritta: nessuna cartella la accetta\n";
    if (copia_da_gestore(copia.in_casa, byte, quanti, permessi, spazio)) {
        dillo(copia, DOVE, sizeof DOVE - 1, &spazio.scritta);
        togli_giornale_dal_gestore(protetta->giornale.gestore);
    } else {
        dillo(copia, DA_NESSUNA_PARTE, sizeof DA_NESSUNA_PARTE - 1, nullptr);
    }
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
    prepara(sessione.copia, nome_file);
    rilascia(t);
}

void proteggi_da_chiusura(const Schema& schema)
{
    const Trattenuti t = trattieni_chiusura();
    sessione.copia.schema = &schema;
    protetta = &sessione;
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
    (void)trattieni_segnali(segnali_di_chiusura());
    su_chiusura(SIGHUP);
}
