// SPDX-License-Identifier: GPL-3.0-or-later
// OUT and the pictures, each replaced whole, the pictures only where missing.
#include "scrittura.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "livello/lettura.h"
#include "messaggi.h"
#include "tessere.h"

namespace {

// Puts results on disk, ending the converter through esci when a file cannot be replaced. Pictures
// take two passes: tessere_mancanti examines both before scrivi_tessere writes either, so a
// conflict on the second leaves the first unwritten too. Picture bytes are viewed as text without
// a copy, which lets them be compared and written like any other content.
std::string_view come_testo(std::span<const unsigned char> byte)
{
    return {reinterpret_cast<const char*>(byte.data()), byte.size()};
}

// The pictures `cartella` lacks; ends the converter at one that is there
// and not ours.
std::vector<const char*> tessere_mancanti(const std::string& cartella)
{
    std::vector<const char*> mancanti;
    for (const char* nome : {NOME_BLOCCHI, NOME_BYTE}) {
        const std::span<const unsigned char> png = png_tessere(nome);
        const std::string file = cartella + "/" + file_tessere(nome);
        // A FIFO, a directory or a device of that name stops it too.
        const FileLetto presente = leggi_file(file.c_str(), {png.size() + 1, false, nullptr});
        // Missing means ENOENT with nothing opened; any other error, or ENOENT after an open,
        // stops the converter below.
        if (presente.errore == ENOENT && !presente.aperto) {
            mancanti.push_back(nome);
        } else if (presente.errore != 0) {
            esci("impossibile leggere " + file + ": " + std::strerror(presente.errore));
        } else if (presente.byte != come_testo(png)) {
            // A file that holds our bytes and then more also ends here, because the read allows
            // one byte beyond the picture's size.
            esci(file + " esiste già e non è una figura di converti_livello: non lo sostituisco");
        }
    }
    return mancanti;
}

}  // namespace

std::string avviso_perdite(const char* file, const Sostituzione& esito)
{
    if (esito.acl == 0 && esito.attributi == 0)
        return {};
    // At least one of the two errors is set from here on, so a zero acl means only the attributes
    // were lost.
    const char* persi = esito.acl == 0         ? "gli attributi estesi"
                        : esito.attributi == 0 ? "l'ACL"
                                               : "l'ACL e gli attributi estesi";
    return std::string("converti_livello: ") + file + ": sostituito senza " + persi + " del vecchio file: " +
           std::strerror(esito.acl != 0 ? esito.acl : esito.attributi) + "\n";
}

void scrivi_al_posto(const char* file, std::string_view contenuto)
{
    const Sostituzione esito = sostituisci_file(file, contenuto);
    if (esito.errore != 0)
        esci(std::string("impossibile scrivere ") + file + ": " + std::strerror(esito.errore));
    // The new file is already in place, so a loss is only a warning; an empty notice prints
    // nothing.
    std::fputs(avviso_perdite(file, esito).c_str(), stderr);
}

void controlla_al_posto(const char* file)
{
    if (const int errore = rifiuto_sostituzione(file); errore != 0)
        esci(std::string("impossibile scrivere ") + file + ": " + std::strerror(errore));
}

void scrivi_tessere(const std::string& cartella)
{
    // The temporary path string lives until the call returns, so its c_str() stays valid
    // throughout.
    for (const char* nome : tessere_mancanti(cartella))
        scrivi_al_posto((cartella + "/" + file_tessere(nome)).c_str(), come_testo(png_tessere(nome)));
}
