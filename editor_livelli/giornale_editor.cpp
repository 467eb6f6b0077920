// The editor's side of the change journal: when it starts and ends, what a
// crashed session's one becomes, and what the hang-up handler removes.
#include "giornale_editor.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "griglia_intera.h"
#include "livello/copia_da_gestore.h"
#include "livello/giornale.h"
#include "livello/obiettivo.h"
#include "livello/percorso.h"
#include "livello/sistema.h"
#include "uscita.h"

namespace {

// The handler's copy of the journal's name, changed with its signals held off.
void prepara_gestore(GiornaleEditor& stato)
{
    GiornaleNelGestore& gestore = stato.gestore;
    const Trattenuti t = trattieni_chiusura();
    gestore.pronto = 0;
    struct stat info {};
    if (stato.giornale.fd >= 0 && stato.giornale.nome.size() < sizeof gestore.nome &&
        operazioni_file().stato(stato.giornale.fd, &info) == 0) {
        std::memcpy(gestore.nome, stato.giornale.nome.c_str(), stato.giornale.nome.size() + 1);
        gestore.dispositivo = info.st_dev;
        gestore.inode = info.st_ino;
        gestore.pronto = 1;
    }
    rilascia(t);
}

void senza_giornale(GiornaleEditor& stato, std::string_view perche)
{
    stato.escluso = true;
    scrivi_errore(std::string(perche));
}

void senza_giornale(GiornaleEditor& stato, int errore)
{
    senza_giornale(stato, "giornale delle modifiche non tenuto: " + forma_perror(stato.nome, errore));
}

// Something not ours at the journal's name: said what it is, left as it is.
void estraneo(GiornaleEditor& stato, int errore)
{
    const char* cosa = errore == ELOOP     ? "un collegamento simbolico"
                       : errore == ENOTSUP ? "non un file regolare"
                       : errore == EMLINK  ? "un file con pi\xC3\xB9 di un nome"
                       : errore == EBADMSG ? "un file che non \xC3\xA8 un giornale"
                                           : "un file di un altro utente";
    senza_giornale(stato, "giornale delle modifiche non tenuto: " + stato.nome + " \xC3\xA8 " + cosa +
                   ", lasciato com'\xC3\xA8\n");
}

void gia_aperto(GiornaleEditor& stato, pid_t pid)
{
    senza_giornale(stato, "livello gi\xC3\xA0 aperto dal processo " + std::to_string(pid) +
                   ": questa sessione non tiene un giornale delle modifiche\n");
}

// The level's change since the journal last wrote: its cells, then its
// objective. 0, or the errno of the write that failed.
int annota_cambio(GiornaleEditor& stato, TipoVoce tipo, const Mappa& mappa)
{
    int errore = 0;
    if (std::memcmp(&stato.annotato.schema, &mappa.schema, sizeof mappa.schema) != 0)
        errore = annota_celle(stato.giornale, tipo, stato.annotato.schema, mappa.schema, mappa.obiettivo);
    if (errore == 0 && mappa.obiettivo != stato.annotato.obiettivo)
        errore = annota_obiettivo(stato.giornale, mappa.schema, mappa.obiettivo);
    if (errore == 0)
        stato.annotato = mappa;
    return errore;
}

// The journal starts from the level as last written down (`annotato`);
// the change from it to `mappa` is its first record.
bool inizia(GiornaleEditor& stato, const Mappa& mappa, const GiornaleTrovato* sostituito)
{
    int errore = crea_giornale(stato.giornale, stato.nome, stato.annotato.schema, stato.annotato.obiettivo,
                               sostituito);
    if (errore == EEXIST && sostituito == nullptr) {
        const GiornaleTrovato t = cerca_giornale(stato.nome);
        if (t.stato == Trovato::VIVO) {
            gia_aperto(stato, t.ripresa.pid);
            return false;
        }
        if (t.stato == Trovato::ESTRANEO) {
            estraneo(stato, t.errore);
            return false;
        }
    }
    if (errore == 0)
        errore = annota_cambio(stato, TipoVoce::MODIFICA, mappa);
    if (errore != 0) {
        chiudi_giornale(stato.giornale);
        senza_giornale(stato, errore);
        return false;
    }
    prepara_gestore(stato);
    return true;
}

std::string quando(std::int64_t secondi)
{
    const std::time_t t = static_cast<std::time_t>(secondi);
    struct tm ora {};
    char testo[32] = "";
    if (::localtime_r(&t, &ora) != nullptr)
        std::strftime(testo, sizeof testo, "%Y-%m-%d %H:%M:%S", &ora);
    return testo;
}

// The crashed grid as a hang-up copy is kept, but never over an earlier
// rescue: FILE.hup when nothing has that name, or else in $HOME under a
// name of its own, as the hang-up copy goes there. Where it went, or empty.
std::string conserva(std::string_view file, const Schema& schema, std::string_view obiettivo)
{
    // The whole level, as the hang-up copy holds it: the grid, then its objective.
    const std::string livello = byte_del_livello(schema, obiettivo);
    const std::string_view byte = livello;
    const auto* dati = reinterpret_cast<const unsigned char*>(livello.data());
    const mode_t permessi = permessi_della_copia(std::string(file).c_str());
    std::string accanto = std::string(file) + ".hup";
    if (scrivi_senza_sostituire(accanto, byte, permessi) == 0)
        return accanto;
    const char* casa = std::getenv("HOME");
    const std::string_view proprio = dividi_percorso(file).nome;
    if (casa == nullptr || *casa == '\0' || proprio.empty())
        return {};
    std::string cartella = casa;
    if (cartella.back() != '/')
        cartella += '/';
    DestinazioneCopia in_casa{};
    SpazioCopia spazio{};
    if (!prepara_destinazione(in_casa, cartella, proprio, ".hup", true) ||
        !copia_da_gestore(in_casa, dati, livello.size(), permessi, spazio))
        return {};
    return std::string(spazio.scritta.testo, spazio.scritta.lunghezza);
}

void riprendi(GiornaleEditor& stato, Mappa& mappa, std::string_view file, Ingresso& ingresso, GiornaleTrovato& t)
{
    const Ripresa& r = t.ripresa;
    if (!r.valido) {
        scarta_giornale(t);
        scrivi_errore(stato.nome + ": giornale di una sessione interrotta senza una griglia intera: scartato\n");
        return;
    }
    if (stessa_mappa(r.schema, r.obiettivo, mappa)) {
        scarta_giornale(t);  // it holds nothing the file does not
        return;
    }
    std::string detto = std::string(file) + ": modifiche non salvate di una sessione interrotta (processo " +
                        std::to_string(r.pid) + ", scritte il " + quando(t.scritto) + ")\n";
    if (r.perdute > 0)
        detto += std::to_string(r.perdute) +
                 (r.perdute == 1 ? " modifica perduta" : " modifiche perdute") + ": il giornale \xC3\xA8 danneggiato\n";
    scrivi_errore(detto);
    if (stato.recupera ||
        (ingresso.terminale && chiedi_conferma(ingresso, "recuperare le modifiche non salvate?"))) {
        // The level and its objective change together, as load changes them.
        assegna_mappa(mappa, r.schema, r.obiettivo);
        // Started, the new journal has taken the crashed one's place; not,
        // the crashed one stays, holding what this session took back.
        (void)inizia(stato, mappa, &t);
        rilascia_giornale(t);
        scrivi_errore("modifiche recuperate, non ancora salvate\n");
        return;
    }
    const std::string dove = conserva(file, r.schema, r.obiettivo);
    if (dove.empty()) {
        rilascia_giornale(t);
        senza_giornale(stato, "griglia della sessione interrotta non copiata: resta il giornale " + stato.nome + "\n");
        return;
    }
    scarta_giornale(t);
    scrivi_errore("griglia della sessione interrotta in " + dove + "\n");
}

}  // namespace

void esamina_giornale(GiornaleEditor& stato, Mappa& mappa, std::string_view file, Ingresso& ingresso)
{
    chiudi_giornale_editor(stato);
    stato.nome = nome_giornale(file);
    stato.annotato = mappa;
    stato.escluso = false;
    GiornaleTrovato t = cerca_giornale(stato.nome);
    switch (t.stato) {
    case Trovato::NESSUNO:
        return;
    case Trovato::VIVO:
        gia_aperto(stato, t.ripresa.pid);
        return;
    case Trovato::ESTRANEO:
        estraneo(stato, t.errore);
        return;
    case Trovato::ILLEGGIBILE:
        senza_giornale(stato, t.errore);
        return;
    case Trovato::ABBANDONATO:
        riprendi(stato, mappa, file, ingresso, t);
        return;
    }
}

void annota_comando(GiornaleEditor& stato, TipoVoce tipo, const Mappa& mappa, bool modificato)
{
    if (stato.escluso || stato.nome.empty())
        return;
    if (!modificato) {
        // Nothing unsaved: nothing to recover.
        if (stato.giornale.fd >= 0)
            chiudi_giornale_editor(stato);
        stato.annotato = mappa;
        return;
    }
    if (stessa_mappa(mappa.schema, mappa.obiettivo, stato.annotato))
        return;
    if (stato.giornale.fd < 0) {
        (void)inizia(stato, mappa, nullptr);
        return;
    }
    const std::uint32_t rinnovi = stato.giornale.rinnovi;
    const int errore = annota_cambio(stato, tipo, mappa);
    if (errore != 0) {
        chiudi_giornale_editor(stato);
        senza_giornale(stato, errore);
        return;
    }
    if (stato.giornale.rinnovi != rinnovi)
        prepara_gestore(stato);  // written afresh, it is another file
}

void giornale_su_disco(GiornaleEditor& stato)
{
    const int errore = sincronizza_giornale(stato.giornale);
    if (errore != 0) {
        chiudi_giornale_editor(stato);
        senza_giornale(stato, errore);
    }
}

void chiudi_giornale_editor(GiornaleEditor& stato)
{
    if (stato.giornale.fd < 0)
        return;
    chiudi_giornale(stato.giornale);
    prepara_gestore(stato);
}

void togli_giornale_dal_gestore(const GiornaleNelGestore& nel_gestore)
{
    if (!nel_gestore.pronto)
        return;
    // Plain calls through the table: nothing that allocates.
    const OperazioniFile& os = operazioni_file();
    struct stat info {};
    if (os.stato_nome(nel_gestore.nome, &info) == 0 && info.st_dev == nel_gestore.dispositivo &&
        info.st_ino == nel_gestore.inode)
        (void)os.cancella(nel_gestore.nome);
}
