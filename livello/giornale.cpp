// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's file: found, started, appended to, written afresh and
// removed, always through the table of system calls.
#include "livello/giornale.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "accanto.h"
#include "livello/percorso.h"
#include "livello/sistema.h"
#include "livello/trasferimento.h"

namespace {

// The most a journal can hold: written afresh past the limit, it goes over
// it by one record at most.
constexpr std::size_t LETTURA_MASSIMA = 2 * LIMITE_GIORNALE;

// Whether the file begins with the journal's magic: read from its start
// by position, nothing more, and before any lock, so that another
// program's file there (Vim's, say) is only ever looked at.
bool ha_la_magia(int fd)
{
    unsigned char inizio[MAGIA_GIORNALE.size()] = {};
    const ssize_t letti = leggi_tutto_da(fd, inizio, sizeof inizio, 0);
    return letti == static_cast<ssize_t>(sizeof inizio) && inizia_come_giornale(inizio);
}

// Opens what has the name for reading only, so that nothing there is ever
// written through: a link is refused (O_NOFOLLOW), a FIFO does not make
// us wait (O_NONBLOCK), and the descriptor's file says what it is.
int apri_per_guardare(const std::string& nome, struct stat& info, int& errore)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        errore = errno;
        return -1;
    }
    errore = 0;
    if (os.stato(fd, &info) != 0)
        errore = errno;
    else if (!S_ISREG(info.st_mode))
        errore = ENOTSUP;
    else if (info.st_nlink != 1)
        errore = EMLINK;
    else if (info.st_uid != ::geteuid())
        errore = EPERM;
    else if (!ha_la_magia(fd))
        errore = EBADMSG;
    if (errore != 0) {
        os.chiudi(fd);
        return -1;
    }
    return fd;
}

Ripresa leggi_da_descrittore(int fd)
{
    // As long as the file says it is, and a byte more for one that grows
    // meanwhile: what comes after is the next read's.
    struct stat info {};
    const std::size_t lunghezza = operazioni_file().stato(fd, &info) == 0 && info.st_size > 0
                                      ? static_cast<std::size_t>(info.st_size) + 1
                                      : LETTURA_MASSIMA;
    std::string byte(std::min(lunghezza, LETTURA_MASSIMA), '\0');
    const ssize_t letti = leggi_tutto_da(fd, byte.data(), byte.size(), 0);
    if (letti < 0)
        return Ripresa{};
    return leggi_giornale({reinterpret_cast<const unsigned char*>(byte.data()), static_cast<std::size_t>(letti)});
}

bool stesso_file(const std::string& nome, dev_t dispositivo, ino_t inode)
{
    struct stat info {};
    return operazioni_file().stato_nome(nome.c_str(), &info) == 0 && info.st_dev == dispositivo &&
           info.st_ino == inode;
}

// The writing descriptor, then the one holding the lock: the lock goes
// with the last.
void chiudi_descrittori(Giornale& g)
{
    if (g.fd >= 0)
        operazioni_file().chiudi(g.fd);
    if (g.blocco >= 0)
        operazioni_file().chiudi(g.blocco);
    g.fd = g.blocco = -1;
}

// The journal's new file, whole, flushed and locked, under the name NOME:
// BYTE, a header and VOCI records; only where nothing is, unless
// `sostituisce`, and then only over the file `dispositivo` and `inode`
// name (the one being replaced).
int scrivi_al_posto(Giornale& g, const std::string& nome, const std::string& byte, std::uint32_t voci,
                    bool sostituisce, dev_t dispositivo, ino_t inode)
{
    ComeScrivere come;
    come.posa = sostituisce ? Posa::SOPRA_QUESTO : Posa::MAI_SOPRA;
    come.dispositivo = dispositivo;
    come.inode = inode;
    come.blocca = true;  // locked before it has the name: no reader ever finds it unheld
    come.senza_nome = true;
    come.modi = O_RDWR | O_NONBLOCK;
    come.permessi = 0600;
    const Scritto scritto = scrivi_accanto(nome, byte, come);
    if (scritto.errore != 0)
        return scritto.errore;
    chiudi_descrittori(g);
    g.fd = scritto.fd;
    g.blocco = scritto.blocco;
    g.nome = nome;
    g.lunghezza = byte.size();
    g.voci = voci;
    g.da_sincronizzare = false;
    ++g.rinnovi;
    g.con_nome = scritto.con_nome;
    return 0;
}

// Written afresh, the journal keeps its header: the level the session
// started from stays what a later start compares the level file with.
int rinnova(Giornale& g, const Schema& schema, std::string_view obiettivo)
{
    struct stat info {};
    if (operazioni_file().stato(g.fd, &info) != 0)
        return errno;
    std::string byte = g.intestazione;
    std::uint32_t voci = 0;
    const bool celle = schema.celle != g.partenza.celle, del_obiettivo = obiettivo != g.obiettivo_partenza;
    if (celle && del_obiettivo)
        byte += voce_livello(voci++, g.partenza, schema, obiettivo);
    else if (celle)
        byte += voce_celle(TipoVoce::MODIFICA, voci++, g.partenza, schema);
    else if (del_obiettivo)
        byte += voce_obiettivo(voci++, obiettivo);
    return scrivi_al_posto(g, g.nome, byte, voci, true, info.st_dev, info.st_ino);
}

int annota(Giornale& g, const std::string& voce, const Schema& schema, std::string_view obiettivo)
{
    if (g.fd < 0)
        return EBADF;
    if (g.lunghezza + voce.size() > LIMITE_GIORNALE)
        return rinnova(g, schema, obiettivo);
    const std::size_t scritti = scrivi_quanto_possibile_a(g.fd, voce.data(), voce.size(),
                                                          static_cast<off_t>(g.lunghezza));
    if (scritti == voce.size()) {
        g.lunghezza += voce.size();
        ++g.voci;
        g.da_sincronizzare = true;
        return 0;
    }
    const int errore = errno;
    // Half a record would hide every later one from a reader.
    if (scritti == 0 || operazioni_file().tronca(g.fd, static_cast<off_t>(g.lunghezza)) == 0)
        return rinnova(g, schema, obiettivo) == 0 ? 0 : errore;
    return errore;
}

}  // namespace

GiornaleTrovato cerca_giornale(const std::string& nome)
{
    const OperazioniFile& os = operazioni_file();
    GiornaleTrovato t;
    t.nome = nome;
    struct stat info {};
    const int fd = apri_per_guardare(nome, info, t.errore);
    if (fd < 0) {
        if (t.errore == ENOENT)
            t.stato = Trovato::NESSUNO;
        else if (t.errore == ELOOP || t.errore == ENOTSUP || t.errore == EMLINK || t.errore == EPERM ||
                 t.errore == EBADMSG)
            t.stato = Trovato::ESTRANEO;
        else
            t.stato = Trovato::ILLEGGIBILE;
        if (t.stato == Trovato::NESSUNO)
            t.errore = 0;
        return t;
    }
    t.dispositivo = info.st_dev;
    t.inode = info.st_ino;
    t.scritto = info.st_mtime;
    t.ripresa = leggi_da_descrittore(fd);
    // A reader beside (the preview) holds it shared for an instant: asked
    // again a few times, only a holder that stays is an editor.
    int esito = 0;
    for (int prova = 0;; ++prova) {
        esito = os.blocca(fd, LOCK_EX | LOCK_NB);
        if (esito == 0 || errno != EWOULDBLOCK || prova == 3)
            break;
        ::usleep(5000);
    }
    if (esito != 0) {
        const int errore = errno;
        os.chiudi(fd);
        t.stato = errore == EWOULDBLOCK ? Trovato::VIVO : Trovato::ILLEGGIBILE;
        t.errore = errore == EWOULDBLOCK ? 0 : errore;
        return t;
    }
    // Read again under the lock: a writer that ended just now may have
    // added to it before it let go.
    t.ripresa = leggi_da_descrittore(fd);
    t.stato = Trovato::ABBANDONATO;
    t.fd = fd;
    return t;
}

bool scarta_giornale(GiornaleTrovato& t)
{
    bool via = false;
    if (t.stato == Trovato::ABBANDONATO && t.fd >= 0 && stesso_file(t.nome, t.dispositivo, t.inode))
        via = operazioni_file().cancella(t.nome.c_str()) == 0;
    rilascia_giornale(t);
    return via;
}

void rilascia_giornale(GiornaleTrovato& t)
{
    if (t.fd >= 0)
        operazioni_file().chiudi(t.fd);
    t.fd = -1;
}

int crea_giornale(Giornale& g, const std::string& nome, const Schema& schema, std::string_view obiettivo,
                  const GiornaleTrovato* sostituito)
{
    const bool sostituisce = sostituito != nullptr && sostituito->stato == Trovato::ABBANDONATO && sostituito->fd >= 0;
    std::string intestazione = intestazione_giornale(::getpid(), std::time(nullptr), schema, obiettivo);
    const int errore = scrivi_al_posto(g, nome, intestazione, 0, sostituisce, sostituisce ? sostituito->dispositivo : 0,
                                       sostituisce ? sostituito->inode : 0);
    if (errore == 0) {
        g.intestazione = std::move(intestazione);
        g.partenza = schema;
        g.obiettivo_partenza = obiettivo;
    }
    return errore;
}

int annota_celle(Giornale& g, TipoVoce tipo, const Schema& prima, const Schema& dopo, std::string_view obiettivo)
{
    return annota(g, voce_celle(tipo, g.voci, prima, dopo), dopo, obiettivo);
}

int annota_obiettivo(Giornale& g, const Schema& schema, std::string_view obiettivo)
{
    return annota(g, voce_obiettivo(g.voci, obiettivo), schema, obiettivo);
}

int annota_livello(Giornale& g, const Schema& prima, const Schema& dopo, std::string_view obiettivo)
{
    return annota(g, voce_livello(g.voci, prima, dopo, obiettivo), dopo, obiettivo);
}

int sincronizza_giornale(Giornale& g)
{
    if (g.fd < 0 || !g.da_sincronizzare)
        return 0;
    int esito;
    do
        esito = operazioni_file().sincronizza_dati(g.fd);
    while (esito != 0 && errno == EINTR);
    if (esito != 0)
        return errno;
    g.da_sincronizzare = false;
    return 0;
}

void chiudi_giornale(Giornale& g)
{
    const OperazioniFile& os = operazioni_file();
    struct stat info {};
    if (g.fd >= 0 && os.stato(g.fd, &info) == 0 && stesso_file(g.nome, info.st_dev, info.st_ino))
        (void)os.cancella(g.nome.c_str());
    lascia_giornale(g);
}

void lascia_giornale(Giornale& g)
{
    chiudi_descrittori(g);
    g = Giornale{};
}

int togli_temporanei_morti(const std::string& file_livello)
{
    const OperazioniFile& os = operazioni_file();
    struct Cerca {
        std::vector<std::string> radici;  // last components
        std::vector<std::string> trovati;
    } cerca;
    for (int numero = 1; numero <= NOMI_GIORNALE + 1; ++numero) {
        const std::string nome =
            numero > NOMI_GIORNALE ? nome_giornale_vecchio(file_livello) : nome_giornale(file_livello, numero);
        cerca.radici.emplace_back(dividi_percorso(radice_accanto(nome, false)).nome);
    }
    const std::string cartella = cartella_di(file_livello);
    // Gathered first: nothing is removed while the folder is being read.
    (void)os.nomi_cartella(
        cartella.c_str(),
        [](const char* voce, void* dati) {
            auto& c = *static_cast<Cerca*>(dati);
            for (const std::string& radice : c.radici)
                if (e_temporaneo(voce, radice)) {
                    c.trovati.emplace_back(voce);
                    return;
                }
        },
        &cerca);
    int tolti = 0;
    for (const std::string& voce : cerca.trovati) {
        const std::string nome = cartella + "/" + voce;
        struct stat info {};
        int errore = 0;
        const int fd = apri_per_guardare(nome, info, errore);
        if (fd < 0)
            continue;
        // Held, it is a live editor's, about to become its journal.
        if (os.blocca(fd, LOCK_EX | LOCK_NB) == 0 && stesso_file(nome, info.st_dev, info.st_ino) &&
            os.cancella(nome.c_str()) == 0)
            ++tolti;
        os.chiudi(fd);
    }
    return tolti;
}

int scrivi_senza_sostituire(const std::string& nome, std::string_view byte, mode_t permessi)
{
    ComeScrivere come;
    come.posa = Posa::MAI_SOPRA;
    come.senza_nome = true;
    come.modi = O_RDWR | O_NONBLOCK;
    come.permessi = permessi;
    return scrivi_accanto(nome, byte, come).errore;
}

bool segui_giornale(const std::string& nome, Ripresa& ripresa)
{
    const OperazioniFile& os = operazioni_file();
    struct stat info {};
    int errore = 0;
    const int fd = apri_per_guardare(nome, info, errore);
    if (fd < 0)
        return false;
    // A shared lock taken is one no editor holds against it: let go at once.
    const bool vivo = os.blocca(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!vivo)
        (void)os.blocca(fd, LOCK_UN);
    Ripresa letta = vivo ? leggi_da_descrittore(fd) : Ripresa{};
    os.chiudi(fd);
    if (!letta.valido)
        return false;
    ripresa = std::move(letta);
    return true;
}

bool segui_giornali(const std::string& file_livello, Ripresa& ripresa)
{
    for (int numero = 1; numero <= NOMI_GIORNALE; ++numero)
        if (segui_giornale(nome_giornale(file_livello, numero), ripresa))
            return true;
    return false;
}
