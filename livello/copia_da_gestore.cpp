// SPDX-License-Identifier: GPL-3.0-or-later
// The copy from a handler: a temporary of its own beside the copy, its
// bytes flushed, then the rename, then the folder flushed.
#include "livello/copia_da_gestore.h"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "accanto.h"
#include "livello/sistema.h"
#include "livello/trasferimento.h"

namespace {

// The longest number a name of its own takes, with its dash.
constexpr std::size_t SPAZIO_NUMERO = 3;
constexpr unsigned long NOMI_PROPRI = 100;

// Sets a path from pieces, or leaves it unusable when they do not fit with
// room for a temporary's or a number's suffix.
bool componi(PercorsoCopia& percorso, std::initializer_list<std::string_view> pezzi)
{
    std::size_t totale = 0;
    for (const std::string_view pezzo : pezzi)
        totale += pezzo.size();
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

// NOME cut to at most `spazio` bytes, never inside a UTF-8 character.
std::string_view accorcia(std::string_view nome, std::size_t spazio)
{
    if (nome.size() <= spazio)
        return nome;
    std::size_t fine = spazio;
    while (fine > 0 && (static_cast<unsigned char>(nome[fine]) & 0xC0) == 0x80)
        --fine;
    return nome.substr(0, fine);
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

// A new file of the copy's own in the destination's folder, open for
// writing, its name in `spazio.temporaneo`; -1 when none can be made. Its
// name is random, so no leftover of an earlier process with the same
// number (a container's editor has the same one at every start) is in
// its way.
int crea_temporaneo_della_copia(const DestinazioneCopia& destinazione, mode_t permessi, SpazioCopia& spazio)
{
    char radice[SPAZIO_PERCORSO_COPIA];
    char* p = aggiungi(radice, destinazione.cartella.testo, destinazione.cartella.lunghezza);
    p = aggiungi(p, ".copia-", 7);
    return crea_temporaneo(std::string_view(radice, static_cast<std::size_t>(p - radice)), O_WRONLY, permessi,
                           spazio.temporaneo, sizeof spazio.temporaneo);
}

// The copy's final name in `spazio.scritta`: for a name of its own, the
// first one nobody holds, taken by making it (empty) so that nobody else
// takes it before the rename; false when there is none.
bool scegli_nome(const DestinazioneCopia& destinazione, mode_t permessi, SpazioCopia& spazio)
{
    const std::size_t suffisso = strlen(destinazione.suffisso);
    PercorsoCopia& scritta = spazio.scritta;
    char* p = aggiungi(scritta.testo, destinazione.nome.testo, destinazione.nome.lunghezza);
    if (!destinazione.nome_proprio) {
        p = aggiungi(p, destinazione.suffisso, suffisso);
        *p = '\0';
        scritta.lunghezza = static_cast<std::size_t>(p - scritta.testo);
        return true;
    }
    const OperazioniFile& os = operazioni_file();
    for (unsigned long numero = 0; numero < NOMI_PROPRI; ++numero) {
        char* q = p;
        if (numero > 0) {
            *q++ = '-';
            q = aggiungi_numero(q, numero);
        }
        q = aggiungi(q, destinazione.suffisso, suffisso);
        *q = '\0';
        scritta.lunghezza = static_cast<std::size_t>(q - scritta.testo);
        const int fd = os.apri(scritta.testo, O_WRONLY | O_CREAT | O_EXCL, permessi);
        if (fd >= 0) {
            (void)os.chiudi(fd);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}  // namespace

bool prepara_destinazione(DestinazioneCopia& destinazione, std::string_view cartella, std::string_view nome,
                          std::string_view suffisso, bool nome_proprio)
{
    destinazione.usabile = false;
    if (suffisso.size() >= sizeof destinazione.suffisso)
        return false;
    memcpy(destinazione.suffisso, suffisso.data(), suffisso.size());
    destinazione.suffisso[suffisso.size()] = '\0';
    destinazione.nome_proprio = nome_proprio;
    if (nome_proprio) {
        if (NAME_MAX < SPAZIO_NUMERO + suffisso.size() + 1)
            return false;
        nome = accorcia(nome, NAME_MAX - SPAZIO_NUMERO - suffisso.size());
        if (nome.empty())
            return false;
    }
    destinazione.usabile = componi(destinazione.cartella, {cartella}) &&
                           componi(destinazione.nome, {cartella, nome, suffisso});
    // The suffix is added when the copy is written.
    destinazione.nome.lunghezza -= suffisso.size();
    destinazione.nome.testo[destinazione.nome.lunghezza] = '\0';
    return destinazione.usabile;
}

mode_t permessi_della_copia(const char* originale)
{
    struct stat info {};
    if (operazioni_file().stato_percorso(originale, &info) == 0)
        return info.st_mode & 0666;
    return errno == ENOENT ? 0666 : 0600;
}

bool copia_da_gestore(const DestinazioneCopia& destinazione, const unsigned char* dati, std::size_t quanti,
                      mode_t permessi, SpazioCopia& spazio)
{
    if (!destinazione.usabile)
        return false;
    const OperazioniFile& os = operazioni_file();
    const int fd = crea_temporaneo_della_copia(destinazione, permessi, spazio);
    if (fd < 0)
        return false;
    bool riuscito = scrivi_tutto(fd, dati, quanti) && sincronizza(fd);
    riuscito = os.chiudi(fd) == 0 && riuscito;
    if (riuscito && scegli_nome(destinazione, permessi, spazio)) {
        if (os.rinomina(spazio.temporaneo, spazio.scritta.testo) == 0) {
            // The new name on the disk too, not only the bytes.
            (void)sincronizza_cartella(destinazione.cartella.lunghezza > 0 ? destinazione.cartella.testo : ".");
            return true;
        }
        // The empty file that held a name of its own goes too.
        if (destinazione.nome_proprio)
            (void)os.cancella(spazio.scritta.testo);
    }
    (void)os.cancella(spazio.temporaneo);
    return false;
}
