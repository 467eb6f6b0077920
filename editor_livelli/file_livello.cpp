// save and load: the grid image to and from the level file. Every
// descriptor is closed before its command returns.
#include "file_livello.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "copia_hup.h"
#include "ingresso.h"
#include "uscita.h"

namespace {

struct FileLivello {
    std::string nome = NOME_FILE_LIVELLO;
};
FileLivello livello;

// Opening must never wait: a FIFO without its other end would hang open()
// for ever. The transfer itself then blocks as usual.
int apri(const char* nome, int modi)
{
    const int fd = ::open(nome, modi | O_NONBLOCK, 0666);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool file_regolare(int fd, off_t& lunghezza)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    lunghezza = info.st_size;
    return true;
}

// Writes the image over the old level in place, so the file keeps its inode,
// mode, owner and links, and cuts the old tail only once the whole image is
// in. When the write fails half-way, the old bytes go back where the new
// ones went: the file then holds the old level, never a mix.
bool sovrascrivi(int fd, const Immagine& immagine, off_t lunghezza)
{
    // A file we may write but not read gets no safety copy: it is written
    // as before, and a failure leaves it as the system left it.
    unsigned char vecchi[DIMENSIONE_IMMAGINE];
    ssize_t salvati = -1;
    const int lettura = apri(livello.nome.c_str(), O_RDONLY);
    if (lettura >= 0) {
        salvati = leggi_tutto(lettura, vecchi, sizeof vecchi, ::read);
        ::close(lettura);
    }
    const std::size_t scritti = scrivi_quanto_possibile(fd, immagine.data(), immagine.size(), ::write);
    if (scritti == immagine.size())
        return lunghezza <= static_cast<off_t>(immagine.size()) ||
               ::ftruncate(fd, static_cast<off_t>(immagine.size())) == 0;
    const int errore = errno;
    if (salvati >= 0) {
        const std::size_t da_rimettere = std::min(scritti, static_cast<std::size_t>(salvati));
        std::size_t rimessi = 0;
        while (rimessi < da_rimettere) {
            const ssize_t n = ::pwrite(fd, vecchi + rimessi, da_rimettere - rimessi,
                                       static_cast<off_t>(rimessi));
            if (n <= 0 && errno != EINTR)
                break;
            if (n > 0)
                rimessi += static_cast<std::size_t>(n);
        }
        if (static_cast<off_t>(scritti) > lunghezza)
            (void)!::ftruncate(fd, lunghezza);
    }
    errno = errore;
    return false;
}

// Writes the image and closes the descriptor. A close that fails can be the
// first word of a write the disk refused (quota, NFS), so it is reported too.
bool scrivi_e_chiudi(int fd, const Schema& schema, bool sul_vecchio)
{
    const Immagine immagine = immagine_schema(schema);
    off_t lunghezza = 0;
    bool riuscito = sul_vecchio && file_regolare(fd, lunghezza)
                        ? sovrascrivi(fd, immagine, lunghezza)
                        : scrivi_tutto(fd, immagine.data(), immagine.size(), ::write);
    int errore = errno;
    if (::close(fd) != 0 && riuscito) {
        riuscito = false;
        errore = errno;
    }
    if (!riuscito)
        scrivi_errore(forma_perror("errore scrittura file", errore));
    return riuscito;
}

// The descriptor to write the grid to, or -1 when the person said no or
// the file could not be opened (already reported). `sul_vecchio` tells
// whether it is an existing file.
int apri_per_salvare(bool& sul_vecchio)
{
    const char* nome = livello.nome.c_str();
    sul_vecchio = false;
    const int fd = apri(nome, O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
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
    const int riaperto = apri(nome, O_WRONLY);
    if (riaperto < 0)
        scrivi_errore(forma_perror("errore salvataggio", errno));
    sul_vecchio = true;
    return riaperto;
}

// A FIFO whose writer has written nothing would give an empty level in
// silence, or wait for ever once the descriptor blocks again.
bool senza_scrittore(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return false;
    pollfd attesa{fd, POLLIN, 0};
    return ::poll(&attesa, 1, 0) <= 0 || !(attesa.revents & POLLIN);
}

}  // namespace

void imposta_file_livello(std::string_view nome)
{
    livello.nome = nome;
    imposta_file_copia(nome);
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
    bool sul_vecchio = false;
    const int fd = apri_per_salvare(sul_vecchio);
    if (fd < 0)
        return;
    if (scrivi_e_chiudi(fd, schema, sul_vecchio))
        ricorda_su_disco(schema);
}

void comando_load(Schema& schema, const Argomenti&)
{
    const int fd = apri(livello.nome.c_str(), O_RDONLY);
    if (fd < 0 || senza_scrittore(fd)) {
        scrivi_errore(forma_perror("errore apertura file", fd < 0 ? errno : ENXIO));
        if (fd >= 0)
            ::close(fd);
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
    const std::span<const unsigned char> byte(immagine.data(), static_cast<std::size_t>(letti));
    sovrapponi_immagine(schema, byte);
    // Cells the file did not reach still hold unsaved work.
    Schema letto{};
    sovrapponi_immagine(letto, byte);
    ricorda_su_disco(letto);
}
