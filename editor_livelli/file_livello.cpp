// save and load: the grid image to and from "level.map" in the working
// directory. Every descriptor is closed before its command returns.
#include "file_livello.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "uscita.h"

namespace {

// One byte from descriptor 0, or -1 at end of input or on a read error.
int leggi_carattere()
{
    unsigned char c = 0;
    for (;;) {
        const ssize_t letti = ::read(STDIN_FILENO, &c, 1);
        if (letti == 1)
            return c;
        if (letti < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

// Writes the image and closes the descriptor. A close that fails can be the
// first word of a write the disk refused (quota, NFS), so it is reported too.
void scrivi_e_chiudi(int fd, const Schema& schema)
{
    const Immagine immagine = immagine_schema(schema);
    bool riuscito = scrivi_tutto(fd, immagine.data(), immagine.size(), ::write);
    int errore = errno;
    if (::close(fd) != 0 && riuscito) {
        riuscito = false;
        errore = errno;
    }
    if (!riuscito)
        scrivi_errore(forma_perror("errore scrittura file", errore));
}

// The descriptor to write the grid to, or -1 when the person said no or
// the file could not be opened (already reported).
int apri_per_salvare()
{
    const int fd = ::open(NOME_FILE_LIVELLO, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0666);
    if (fd >= 0)
        return fd;
    if (errno != EEXIST) {
        // "errore apertura file: %s\n" with the system's text: perror's form.
        scrivi_errore(forma_perror("errore apertura file", errno));
        return -1;
    }
    scrivi_errore("file gi\xC3\xA0 esistente\n");
    if (!chiedi_conferma("vuoi sovrascriverlo?"))
        return -1;
    const int riaperto = ::open(NOME_FILE_LIVELLO, O_WRONLY | O_TRUNC);
    if (riaperto < 0)
        scrivi_errore(forma_perror("errore salvataggio", errno));
    return riaperto;
}

}  // namespace

bool chiedi_conferma(std::string_view domanda)
{
    (void)scrivi_tutto(STDOUT_FILENO, domanda);
    for (;;) {
        // A direct write: nothing of the question may wait in a buffer.
        (void)scrivi_tutto(STDOUT_FILENO, " ");
        const int risposta = leggi_carattere();
        if (risposta < 0)
            return false;
        // Drop exactly the rest of this line; the next one belongs to readline.
        for (int c = risposta; c != '\n' && c >= 0;)
            c = leggi_carattere();
        const int minuscola = std::tolower(risposta);
        if (minuscola == 'y')
            return true;
        if (minuscola == 'n')
            return false;
        (void)scrivi_tutto(STDOUT_FILENO, "Please answer y or n:");
    }
}

ssize_t leggi_tutto(int fd, void* dati, std::size_t quanti, FunzioneLettura lettura)
{
    auto* p = static_cast<char*>(dati);
    std::size_t totale = 0;
    while (totale < quanti) {
        const ssize_t letti = lettura(fd, p + totale, quanti - totale);
        if (letti < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (letti == 0)
            break;
        totale += static_cast<std::size_t>(letti);
    }
    return static_cast<ssize_t>(totale);
}

void comando_save(Schema& schema, const Argomenti&)
{
    const int fd = apri_per_salvare();
    if (fd < 0)
        return;
    scrivi_e_chiudi(fd, schema);
}

void comando_load(Schema& schema, const Argomenti&)
{
    const int fd = ::open(NOME_FILE_LIVELLO, O_RDONLY);
    if (fd < 0) {
        scrivi_errore(forma_perror("errore apertura file", errno));
        return;
    }
    // Read into a copy, so a read that fails half-way leaves the grid intact.
    Immagine immagine{};
    const ssize_t letti = leggi_tutto(fd, immagine.data(), immagine.size(), ::read);
    const int errore = errno;
    ::close(fd);
    if (letti < 0) {
        scrivi_errore(forma_perror("errore lettura file", errore));
        return;
    }
    sovrapponi_immagine(schema, std::span(immagine.data(), static_cast<std::size_t>(letti)));
}
