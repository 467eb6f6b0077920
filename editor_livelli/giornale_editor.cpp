// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's side of the change journal: when it starts and ends, what a
// crashed session's one becomes, and what the hang-up handler removes.
#include "giornale_editor.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "griglia_intera.h"
#include "livello/copia_da_gestore.h"
#include "livello/giornale.h"
#include "livello/lettura.h"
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

// Whether what has the name NOME has been said already; from now on it has.
bool gia_detto(GiornaleEditor& stato, const std::string& nome)
{
    if (std::find(stato.detti.begin(), stato.detti.end(), nome) != stato.detti.end())
        return true;
    stato.detti.push_back(nome);
    return false;
}

constexpr std::string_view ALTRO_NOME = "il giornale delle modifiche di questa sessione avr\xC3\xA0 un altro nome";

// Something not ours at a journal's name: said once what it is, left as it is.
void estraneo(GiornaleEditor& stato, const std::string& nome, int errore)
{
    if (gia_detto(stato, nome))
        return;
    const char* cosa = errore == ELOOP     ? "un collegamento simbolico"
                       : errore == ENOTSUP ? "non un file regolare"
                       : errore == EMLINK  ? "un file con pi\xC3\xB9 di un nome"
                       : errore == EBADMSG ? "un file che non \xC3\xA8 un giornale"
                                           : "un file di un altro utente";
    scrivi_errore(nome + " \xC3\xA8 " + cosa + ": lasciato com'\xC3\xA8, " + std::string(ALTRO_NOME) + "\n");
}

// A live editor's journal at NOME: said once, left as it is. One at the old
// name is an earlier version's, whose name this session never takes.
void gia_aperto(GiornaleEditor& stato, const std::string& nome, pid_t pid, bool altro_nome)
{
    if (gia_detto(stato, nome))
        return;
    scrivi_errore("livello gi\xC3\xA0 aperto dal processo " + std::to_string(pid) +
                  (altro_nome ? ": " + std::string(ALTRO_NOME) : std::string()) + "\n");
}

// What has a name this session wanted for its journal, looked at and let
// go at once: a crashed journal is the next start's to offer, and holding
// its lock would make it look live to every other editor meanwhile.
void guarda_di_passaggio(GiornaleEditor& stato, const std::string& file, const std::string& nome)
{
    GiornaleTrovato t = cerca_giornale(nome);
    if (t.stato == Trovato::VIVO)
        gia_aperto(stato, nome, t.ripresa.pid, true);
    else if (t.stato == Trovato::ESTRANEO)
        estraneo(stato, nome, t.errore);
    else if (t.stato == Trovato::ABBANDONATO && !gia_detto(stato, nome))
        scrivi_errore(file + ": modifiche non salvate di una sessione interrotta (processo " +
                      std::to_string(t.ripresa.pid) + ") in " + nome + ", offerte al prossimo avvio\n");
    rilascia_giornale(t);
}

// The level's change since the journal last wrote, as one record: its
// cells, its objective, or both together (a crash then keeps the whole
// change or none of it). 0, or the errno of the write that failed.
int annota_cambio(GiornaleEditor& stato, TipoVoce tipo, const Mappa& mappa)
{
    const bool celle = std::memcmp(&stato.annotato.schema, &mappa.schema, sizeof mappa.schema) != 0;
    const bool obiettivo = mappa.obiettivo != stato.annotato.obiettivo;
    int errore = 0;
    if (celle && obiettivo)
        errore = annota_livello(stato.giornale, stato.annotato.schema, mappa.schema, mappa.obiettivo);
    else if (celle)
        errore = annota_celle(stato.giornale, tipo, stato.annotato.schema, mappa.schema, mappa.obiettivo);
    else if (obiettivo)
        errore = annota_obiettivo(stato.giornale, mappa.schema, mappa.obiettivo);
    if (errore == 0)
        stato.annotato = mappa;
    return errore;
}

// The journal at the first of its names that nothing has, from the level
// as last written down; `stato.nome` the name it took, or the last tried.
// 0, or the errno of what failed.
int crea_al_primo_nome_libero(GiornaleEditor& stato, const std::string& file)
{
    const OperazioniFile& os = operazioni_file();
    int errore = EEXIST;
    for (int numero = 1; numero <= NOMI_GIORNALE && errore == EEXIST; ++numero) {
        stato.nome = nome_giornale(file, numero);
        // A name that is taken is not worth a journal written and flushed.
        struct stat info {};
        if (os.stato_nome(stato.nome.c_str(), &info) == 0) {
            guarda_di_passaggio(stato, file, stato.nome);
            continue;
        }
        errore = crea_giornale(stato.giornale, stato.nome, stato.annotato.schema, stato.annotato.obiettivo);
        if (errore == EEXIST)
            guarda_di_passaggio(stato, file, stato.nome);
    }
    if (errore == 0 && stato.nome != nome_giornale(file))
        scrivi_errore("giornale delle modifiche in " + stato.nome + "\n");
    return errore;
}

// The journal starts from the level as last written down (`annotato`);
// the change from it to `mappa` is its first record. It takes the place of
// the crashed journal `sostituito`, or else the first free name.
bool inizia(GiornaleEditor& stato, const std::string& file, const Mappa& mappa, const GiornaleTrovato* sostituito)
{
    int errore = 0;
    if (sostituito != nullptr) {
        stato.nome = sostituito->nome;
        errore = crea_giornale(stato.giornale, stato.nome, stato.annotato.schema, stato.annotato.obiettivo,
                               sostituito);
    } else {
        errore = crea_al_primo_nome_libero(stato, file);
    }
    // A folder without unnamed files: a session killed as it started its
    // journal here, leaving no journal, left its temporary.
    if (errore == 0 && stato.giornale.con_nome)
        (void)togli_temporanei_morti(file);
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

// Whether the level file holds, as load reads it, another level than the
// one the crashed session started from (its journal's header): another
// program saved it since. A file that is not there is an empty level; one
// that cannot be read, or is no regular file, tells nothing.
bool cambiato_dalla_partenza(const std::string& file, const Ripresa& r)
{
    FileLetto letto{};
    struct stat info {};
    if (operazioni_file().stato_percorso(file.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return false;
        letto = leggi_file(file.c_str(), {DIMENSIONE_FILE_MASSIMA, false, nullptr});
        if (letto.errore != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const LivelloDiviso diviso = dividi_livello(letto.byte, letto.troncato);
    Schema schema{};
    sovrapponi_immagine(schema, std::span(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                          diviso.griglia.size()));
    return schema.celle != r.partenza.celle || diviso.obiettivo != r.obiettivo_partenza;
}

// A crashed session's journal: taken back into the level (asked at a
// terminal, unasked with --recupera) unless one already was, or else kept
// as a copy. True when it was taken back, and then `esito` says whether
// over a level another program saved since.
bool riprendi(GiornaleEditor& stato, const std::string& file, Mappa& mappa, Ingresso& ingresso, GiornaleTrovato& t,
              bool gia_ripreso, Ripreso& esito)
{
    const Ripresa& r = t.ripresa;
    if (!r.valido) {
        scarta_giornale(t);
        scrivi_errore(t.nome + ": giornale di una sessione interrotta senza una griglia intera: scartato\n");
        return false;
    }
    if (stessa_mappa(r.schema, r.obiettivo, mappa)) {
        scarta_giornale(t);  // it holds nothing the file does not
        return false;
    }
    std::string detto = file + ": modifiche non salvate di una sessione interrotta (processo " +
                        std::to_string(r.pid) + ", scritte il " + quando(t.scritto) + ")\n";
    if (r.perdute > 0)
        detto += std::to_string(r.perdute) +
                 (r.perdute == 1 ? " modifica perduta" : " modifiche perdute") + ": il giornale \xC3\xA8 danneggiato\n";
    const bool cambiato = cambiato_dalla_partenza(file, r);
    if (cambiato)
        detto += "attenzione: " + file + " cambiato sul disco dopo la sessione interrotta\n";
    scrivi_errore(detto);
    if (!gia_ripreso && (stato.recupera || (ingresso.terminale &&
                                            chiedi_conferma(ingresso, "recuperare le modifiche non salvate?")))) {
        // The level and its objective change together, as load changes them.
        assegna_mappa(mappa, r.schema, r.obiettivo);
        // The level the crashed session started from stays this journal's
        // start: a crash of this session too, before a save, still tells
        // another program's save.
        esito = {cambiato, {r.partenza, r.obiettivo_partenza}};
        stato.annotato = esito.partenza;
        // Started, the new journal has taken the crashed one's place (one
        // at the old name goes once the new one is whole); not, the
        // crashed one stays, holding what this session took back.
        const bool al_vecchio_nome = t.nome == nome_giornale_vecchio(file);
        const bool iniziato = inizia(stato, file, mappa, al_vecchio_nome ? nullptr : &t);
        if (iniziato && al_vecchio_nome)
            scarta_giornale(t);
        else
            rilascia_giornale(t);
        stato.recuperato = iniziato;
        scrivi_errore("modifiche recuperate, non ancora salvate\n");
        if (!iniziato)
            scrivi_errore("il giornale della sessione interrotta resta in " + t.nome + ", offerto al prossimo avvio\n");
        return true;
    }
    const std::string dove = conserva(file, r.schema, r.obiettivo);
    if (dove.empty()) {
        rilascia_giornale(t);
        senza_giornale(stato, "griglia della sessione interrotta non copiata: resta il giornale " + t.nome + "\n");
        return false;
    }
    scarta_giornale(t);
    scrivi_errore("griglia della sessione interrotta in " + dove + "\n");
    return false;
}

}  // namespace

Ripreso esamina_giornale(GiornaleEditor& stato, Mappa& mappa, const std::string& file, Ingresso& ingresso)
{
    chiudi_giornale_editor(stato);
    stato.annotato = mappa;
    stato.escluso = false;
    stato.recuperato = false;
    stato.detti.clear();
    // What every name holds is said first, and the crashed journals kept
    // locked meanwhile, so the question about them comes last. An earlier
    // version's journal at the old name comes after ours, so that taken
    // back it goes to a name they have left free; anything else there is
    // another program's (Vim's swap file) and not ours to name.
    std::vector<GiornaleTrovato> interrotti;
    for (int numero = 1; numero <= NOMI_GIORNALE + 1 && !stato.escluso; ++numero) {
        const bool vecchio = numero > NOMI_GIORNALE;
        const std::string nome = vecchio ? nome_giornale_vecchio(file) : nome_giornale(file, numero);
        // Most names hold nothing: a look at the name costs the start-up
        // less than a search, which holds a whole grid.
        struct stat info {};
        if (operazioni_file().stato_nome(nome.c_str(), &info) != 0 && errno == ENOENT)
            continue;
        GiornaleTrovato t = cerca_giornale(nome);
        switch (t.stato) {
        case Trovato::NESSUNO:
            break;
        case Trovato::VIVO:
            gia_aperto(stato, t.nome, t.ripresa.pid, !vecchio);
            break;
        case Trovato::ESTRANEO:
            if (!vecchio)
                estraneo(stato, t.nome, t.errore);
            break;
        case Trovato::ILLEGGIBILE:
            if (!vecchio) {
                stato.nome = t.nome;
                senza_giornale(stato, t.errore);
            }
            break;
        case Trovato::ABBANDONATO:
            interrotti.push_back(std::move(t));
            break;
        }
    }
    // A killed session's journal stays unheld, so only beside one can that
    // session have left the new file it was putting in its place.
    if (!interrotti.empty())
        (void)togli_temporanei_morti(file);
    bool ripreso = false;
    Ripreso esito;
    for (GiornaleTrovato& t : interrotti) {
        if (stato.escluso)
            rilascia_giornale(t);
        else
            ripreso = riprendi(stato, file, mappa, ingresso, t, ripreso, esito) || ripreso;
    }
    if (stato.giornale.fd < 0 && !stato.escluso)
        stato.nome = nome_giornale(file);
    return esito;
}

void annota_comando(GiornaleEditor& stato, const std::string& file, TipoVoce tipo, const Mappa& mappa,
                    bool modificato)
{
    if (stato.escluso || stato.nome.empty())
        return;
    if (!modificato) {
        // Nothing unsaved: nothing to recover.
        if (stato.giornale.fd >= 0)
            chiudi_giornale_editor(stato);
        stato.annotato = mappa;
        stato.recuperato = false;
        return;
    }
    if (stessa_mappa(mappa.schema, mappa.obiettivo, stato.annotato))
        return;
    if (stato.giornale.fd < 0) {
        (void)inizia(stato, file, mappa, nullptr);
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

void chiudi_alla_fine(GiornaleEditor& stato, const Ingresso& ingresso)
{
    // A person who agreed to quit has chosen to lose it; a script has not.
    if (stato.recuperato && stato.giornale.fd >= 0 && (!ingresso.terminale || ingresso.perduto)) {
        const std::string nome = stato.giornale.nome;
        lascia_giornale(stato.giornale);
        prepara_gestore(stato);
        scrivi_errore("modifiche recuperate non salvate: restano nel giornale " + nome +
                      ", offerte al prossimo avvio\n");
        return;
    }
    chiudi_giornale_editor(stato);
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
