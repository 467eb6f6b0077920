// SPDX-License-Identifier: GPL-3.0-or-later
// The hang-up copy: names made beforehand, and the bytes written from the
// handler through the level library's copy from a handler.
#include "copia_hup.h"

#include <cerrno>
#include <cstdlib>
#include <string.h>
#include <unistd.h>

#include "livello/percorso.h"

namespace {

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

bool stesso_testo(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && memcmp(a.data(), b.data(), a.size()) == 0;
}

// Whether the level differs from what the disk holds, and then its bytes
// in the handler's buffer, as save would write them; 0 when there is
// nothing to copy. Plain reads and copies.
std::size_t prepara_byte(CopiaHup& copia, const Mappa& ora, const Mappa& su_disco)
{
    if (!copia.pronta)
        return 0;
    if (memcmp(&ora.schema, &su_disco.schema, sizeof ora.schema) == 0 && stesso_testo(ora.obiettivo, su_disco.obiettivo))
        return 0;
    // Pure: it fills an array and calls nothing.
    copia.immagine = immagine_schema(ora.schema);
    unsigned char* byte = copia.livello_intero.data();
    memcpy(byte, copia.immagine.data(), DIMENSIONE_IMMAGINE);
    const std::string& obiettivo = ora.obiettivo;
    const std::size_t quanti = obiettivo.size() < OBIETTIVO_MASSIMO ? obiettivo.size() : OBIETTIVO_MASSIMO;
    memcpy(byte + DIMENSIONE_IMMAGINE, obiettivo.data(), quanti);
    return DIMENSIONE_IMMAGINE + quanti;
}

}  // namespace

void prepara_copia(CopiaHup& copia, std::string_view nome_file)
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
    copia.pronta = true;
}

bool scrivi_copia(CopiaHup& copia, const Mappa& ora, const Mappa& su_disco, const std::string& nome)
{
    const std::size_t quanti = prepara_byte(copia, ora, su_disco);
    if (quanti == 0)
        return false;
    const unsigned char* byte = copia.livello_intero.data();
    SpazioCopia& spazio = copia.spazio;
    // A name too long for the copy's own buffers was never one it could take.
    const mode_t permessi = !nome.empty() && nome.size() < sizeof(PercorsoCopia::testo)
                                ? permessi_della_copia(nome.c_str())
                                : 0666;
    if (copia_da_gestore(copia.accanto, byte, quanti, permessi, spazio))
        return true;
    static constexpr char DOVE[] = "copia della griglia in ";
    static constexpr char DA_NESSUNA_PARTE[] =
        "copia della griglia non scritta: nessuna cartella la accetta\n";
    if (copia_da_gestore(copia.in_casa, byte, quanti, permessi, spazio)) {
        dillo(copia, DOVE, sizeof DOVE - 1, &spazio.scritta);
        return true;
    }
    dillo(copia, DA_NESSUNA_PARTE, sizeof DA_NESSUNA_PARTE - 1, nullptr);
    return false;
}
