// SPDX-License-Identifier: GPL-3.0-or-later
// save, load and open: the level to and from the level file, its grid's
// image followed by its objective's bytes. Every descriptor is closed
// before its command returns.
#include "file_livello.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "griglia_intera.h"
#include "livello/lettura.h"
#include "livello/obiettivo.h"
#include "livello/scrittura_sul_posto.h"
#include "livello/sistema.h"
#include "uscita.h"

namespace {

// The file's bytes, read, as the grid and objective: load's second half.
void carica(Editor& editor, const std::string& letti, bool troncato, const struct stat* letto_da = nullptr);

// Opening must never wait: a FIFO without its other end would hang open()
// for ever. The write itself then blocks as usual.
int apri_per_scrivere(const char* nome, int modi)
{
    const OperazioniFile& os = operazioni_file();
    const int fd = os.apri(nome, modi | O_NONBLOCK, 0666);
    if (fd >= 0)
        os.controlla(fd, F_SETFL, os.controlla(fd, F_GETFL, 0) & ~O_NONBLOCK);
    return fd;
}

// The descriptor to write the grid to, and what is known of it; fd -1 when
// the person said no or the file could not be opened (already reported).
FileDaScrivere apri_per_salvare(Editor& editor)
{
    FileLivello& livello = editor.file;
    const char* nome = livello.nome.c_str();
    // Another program's work there is never replaced unasked.
    const bool cambiato = cambiato_sul_disco(livello);
    if (cambiato)
        scrivi_errore("attenzione: " + livello.nome + " cambiato sul disco\n");
    FileDaScrivere apertura;
    for (bool detto = false, chiedere = !livello.sovrascrivi || cambiato;;) {
        apertura.fd = apri_per_scrivere(nome, O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
        if (apertura.fd >= 0) {
            apertura.creato = nome;
            return apertura;
        }
        if (errno != EEXIST) {
            // "errore apertura file: %s\n" with the system's text: perror's form.
            scrivi_errore(forma_perror("errore apertura file", errno));
            return apertura;
        }
        if (!detto)
            scrivi_errore("file gi\xC3\xA0 esistente\n");
        detto = true;
        if (!chiedere)
            break;
        // The answer is for the file as it was asked about: another
        // program's save while the question waited is said, and asked
        // about; a file removed meanwhile is made anew above.
        const std::optional<std::string> chiesto = contenuto_ora(livello.nome);
        if (!chiedi_conferma(editor.ingresso, "vuoi sovrascriverlo?"))
            return apertura;
        if (contenuto_ora(livello.nome) == chiesto)
            break;
        scrivi_errore("attenzione: " + livello.nome + " cambiato sul disco\n");
    }
    apertura.fd = apri_per_scrivere(nome, O_RDWR);
    apertura.leggibile = apertura.fd >= 0 && file_regolare(apertura.fd, apertura.lunghezza);
    if (apertura.fd >= 0 && !apertura.leggibile) {
        // A FIFO opened for reading too would take the level with no reader
        // there to get it: only a regular file gets the safety copy.
        operazioni_file().chiudi(apertura.fd);
        apertura.fd = -1;
        errno = EACCES;
    }
    if (apertura.fd < 0 && errno == EACCES)
        apertura.fd = apri_per_scrivere(nome, O_WRONLY);
    if (apertura.fd < 0) {
        scrivi_errore(forma_perror("errore salvataggio", errno));
        return apertura;
    }
    apertura.sul_vecchio = apertura.leggibile || file_regolare(apertura.fd, apertura.lunghezza);
    return apertura;
}

// The file read as grid and objective. One that does not look like a level
// (longer than any, or bytes after the grid that are no objective: a TMX
// beside its level, say) is its first 7400 bytes, no objective, and is said
// to be so once.
LivelloDiviso dividi_file(const FileLivello& livello, const std::string& letti, bool troncato)
{
    LivelloDiviso diviso = dividi_livello(letti, troncato);
    if (diviso.sembra_livello)
        return diviso;
    scrivi_errore(livello.nome + " non sembra un livello (" + perche_non_livello(diviso.difetto) +
                  "): letti solo i primi " + std::to_string(DIMENSIONE_IMMAGINE) + " byte\n");
    return diviso;
}

}  // namespace

void imposta_file_livello(Editor& editor, std::string_view nome)
{
    FileLivello& livello = editor.file;
    // The hang-up handler reads the name and the copy's names.
    const Trattenuti t = trattieni_chiusura();
    livello.nome = nome;
    prepara_copia(editor.copia, nome);
    rilascia(t);
    ++livello.aperture;
    ricorda_su_disco(livello, Schema{}, {});
    livello.letto = false;
    livello.guardato = false;
    livello.diverso = false;
}

void apri_livello(Editor& editor, std::string_view nome)
{
    imposta_file_livello(editor, nome);
    assegna_mappa(editor.mappa, Schema{}, {});
    // Only a file that is not there at all is a new level; one that cannot
    // be read is told as load tells it.
    struct stat info {};
    if (operazioni_file().stato_percorso(editor.file.nome.c_str(), &info) != 0 && errno == ENOENT) {
        scrivi_errore("nuovo livello: il file non esiste ancora\n");
        ricorda_contenuto(editor.file, {}, false);
        return;
    }
    comando_load(editor, {});
}

void comando_open(Editor& editor, const Argomenti& argomenti)
{
    if (argomenti.seconda.empty()) {
        scrivi_errore("bisogna inserire il nome del file!\n");
        return;
    }
    if (livello_modificato(editor.file, editor.mappa) &&
        !chiedi_conferma(editor.ingresso, "modifiche non salvate: continuare?"))
        return;
    apri_livello(editor, argomenti.seconda);
    esamina_giornale_del_livello(editor);
}

void esamina_giornale_del_livello(Editor& editor)
{
    const Ripreso ripreso = esamina_giornale(editor.giornale, editor.mappa, editor.file.nome, editor.ingresso);
    // Taken back over another program's save: that save is not replaced unasked.
    if (ripreso.sul_cambiato)
        conta_come_cambiato(editor.file, byte_del_livello(ripreso.partenza.schema, ripreso.partenza.obiettivo));
}

void comando_save(Editor& editor, const Argomenti&)
{
    const FileDaScrivere apertura = apri_per_salvare(editor);
    if (apertura.fd < 0)
        return;
    // A level without an objective is its grid's 7400 bytes alone; a longer
    // old file is cut to the new length.
    const Mappa& mappa = editor.mappa;
    const std::string byte = byte_del_livello(mappa.schema, mappa.obiettivo);
    struct stat scritto {};
    const int errore = scrivi_sul_posto(
        apertura, std::span(reinterpret_cast<const unsigned char*>(byte.data()), byte.size()), &scritto);
    if (errore != 0) {
        scrivi_errore(forma_perror("errore scrittura file", errore));
        return;
    }
    ricorda_su_disco(editor.file, mappa.schema, mappa.obiettivo);
    ricorda_contenuto(editor.file, byte, true, &scritto);
}

void comando_load(Editor& editor, const Argomenti& argomenti)
{
    FileLivello& livello = editor.file;
    // The reload hands over what it read and found still: the file is not
    // read again, which might catch another writer half-way.
    if (argomenti.letti != nullptr) {
        carica(editor, *argomenti.letti, false, argomenti.letti_da);
        return;
    }
    // A FIFO is read from its writer; Ctrl-C at a terminal ends the wait.
    // The file goes into a copy, so a read that fails half-way leaves the
    // level intact. One byte past the longest level tells a longer file.
    const FileLetto letto =
        leggi_file(livello.nome.c_str(), {DIMENSIONE_FILE_MASSIMA, true, interruzione_arrivata});
    if (letto.errore != 0) {
        if (letto.errore == EINTR && interruzione_arrivata())
            (void)scrivi_tutto(STDOUT_FILENO, "\n");  // after the ^C the terminal echoed
        scrivi_errore(forma_perror(letto.aperto ? "errore lettura file" : "errore apertura file", letto.errore));
        return;
    }
    // The file read is the one whose bytes these are: looked up by name
    // afterwards, it could be another program's, renamed in meanwhile.
    carica(editor, letto.byte, letto.troncato, S_ISREG(letto.stato.st_mode) ? &letto.stato : nullptr);
}

namespace {

void carica(Editor& editor, const std::string& letti, bool troncato, const struct stat* letto_da)
{
    FileLivello& livello = editor.file;
    const LivelloDiviso diviso = dividi_file(livello, letti, troncato);
    const std::span<const unsigned char> byte(reinterpret_cast<const unsigned char*>(diviso.griglia.data()),
                                              diviso.griglia.size());
    Schema caricato = editor.mappa.schema;
    sovrapponi_immagine(caricato, byte);
    // Cells the file did not reach still hold unsaved work.
    Schema su_disco{};
    sovrapponi_immagine(su_disco, byte);
    // The level and what the disk holds change together: a hang-up between
    // the two would copy a level the file already holds.
    const Trattenuti t = trattieni_chiusura();
    assegna_mappa(editor.mappa, caricato, diviso.obiettivo);
    ricorda_su_disco(livello, su_disco, diviso.obiettivo);
    rilascia(t);
    ricorda_contenuto(livello, letti, true, letto_da);
}

}  // namespace
