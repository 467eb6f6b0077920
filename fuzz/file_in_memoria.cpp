// SPDX-License-Identifier: GPL-3.0-or-later
// A flat directory of regular files in memory, with the descriptors that
// save, load and open use on it.
#include "file_in_memoria.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "livello/sistema.h"

namespace {

// Far above any descriptor the system hands out.
constexpr int PRIMO = 1 << 28;

// Descriptors point straight at these objects. A map keeps its nodes in place while other names
// come and go, so the pointers hold across inserts.
struct File {
    std::string byte;
    mode_t modo = 0644;
};

// A slot outlives its descriptor: closing only nulls `file`, and apri hands the slot out again.
// Position and flags belong to the slot, so two opens of one file share bytes but not offsets.
struct Aperto {
    File* file = nullptr;  // null: free
    off_t posizione = 0;
    int modi = 0;
};

// The transparent comparator lets find and contains take a string_view without building a string.
std::map<std::string, File, std::less<>> files;
std::vector<Aperto> aperti;

// The slot of a memory descriptor, or null with errno set to EBADF. The number is PRIMO plus the
// slot's index, so PRIMO + 2 is aperti[2]. The pointer lasts only until the next apri, which may
// grow the vector and move its slots.
Aperto* aperto(int fd)
{
    const auto i = static_cast<std::size_t>(fd - PRIMO);
    if (fd < PRIMO || i >= aperti.size() || aperti[i].file == nullptr) {
        errno = EBADF;
        return nullptr;
    }
    return &aperti[i];
}

// Tells only which side a number belongs to, not whether it is open. Operations that do not ask
// this first, such as tronca and cambia_modo, fail with EBADF on a system descriptor instead of
// passing it on.
bool mio(int fd)
{
    return fd >= PRIMO;
}

const OperazioniFile& sistema()
{
    return operazioni_di_sistema();
}

int apri(const char* nome, int modi, mode_t permessi)
{
    // O_TMPFILE has more than one bit and shares one with O_DIRECTORY, so the whole mask is
    // compared.
    if ((modi & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto trovato = files.find(std::string_view(nome));
    if (trovato == files.end()) {
        if (!(modi & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
        // Acts as a fixed umask of 022, whatever the process has: 0666 is stored as 0644.
        trovato = files.emplace(nome, File{{}, permessi & 0777 & ~mode_t{022}}).first;
    } else if ((modi & O_CREAT) && (modi & O_EXCL)) {
        errno = EEXIST;
        return -1;
    }
    if (modi & O_TRUNC)
        trovato->second.byte.clear();
    // The first free slot is taken, so numbers are reused lowest first, as the system does.
    auto libero = std::find_if(aperti.begin(), aperti.end(), [](const Aperto& a) { return a.file == nullptr; });
    if (libero == aperti.end())
        libero = aperti.insert(aperti.end(), Aperto{});
    *libero = {&trovato->second, 0, modi};
    return PRIMO + static_cast<int>(libero - aperti.begin());
}

int chiudi(int fd)
{
    if (!mio(fd))
        return sistema().chiudi(fd);
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    a->file = nullptr;
    return 0;
}

// F_GETFL gives back the flags kept in the slot. Commands other than the two handled here succeed
// without effect.
int controlla(int fd, int comando, int valore)
{
    if (!mio(fd))
        return sistema().controlla(fd, comando, valore);
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    if (comando == F_GETFL)
        return a->modi;
    if (comando == F_SETFL)
        a->modi = valore;
    return 0;
}

bool leggibile(const Aperto& a)
{
    return (a.modi & O_ACCMODE) != O_WRONLY;
}

bool scrivibile(const Aperto& a)
{
    return (a.modi & O_ACCMODE) != O_RDONLY;
}

// Reads at a given offset and leaves the slot's position alone; leggi builds on it and does the
// moving.
ssize_t leggi_da(int fd, void* dati, std::size_t quanti, off_t dove)
{
    if (!mio(fd))
        return sistema().leggi_da(fd, dati, quanti, dove);
    Aperto* a = aperto(fd);
    if (a == nullptr || !leggibile(*a)) {
        errno = EBADF;
        return -1;
    }
    const std::string& byte = a->file->byte;
    if (static_cast<std::size_t>(dove) >= byte.size())
        return 0;
    // A read across the end is cut short: with 10 bytes, offset 8 and 5 asked, it returns 2, and
    // from offset 10 on it returns 0.
    const std::size_t n = std::min(quanti, byte.size() - static_cast<std::size_t>(dove));
    std::memcpy(dati, byte.data() + dove, n);
    return static_cast<ssize_t>(n);
}

ssize_t leggi(int fd, void* dati, std::size_t quanti)
{
    if (!mio(fd))
        return sistema().leggi(fd, dati, quanti);
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    const ssize_t n = leggi_da(fd, dati, quanti, a->posizione);
    if (n > 0)
        a->posizione += n;
    return n;
}

// Writes at a given offset, over what is there, and never shortens the file.
ssize_t scrivi_a(int fd, const void* dati, std::size_t quanti, off_t dove)
{
    if (!mio(fd))
        return sistema().scrivi_a(fd, dati, quanti, dove);
    Aperto* a = aperto(fd);
    if (a == nullptr || !scrivibile(*a)) {
        errno = EBADF;
        return -1;
    }
    std::string& byte = a->file->byte;
    const auto inizio = static_cast<std::size_t>(dove);
    // A write past the end fills the gap with zeros, like a hole: 2 bytes at offset 5 of a 3-byte
    // file make it 7 long, with bytes 3 and 4 zero.
    if (byte.size() < inizio + quanti)
        byte.resize(inizio + quanti);
    std::memcpy(byte.data() + inizio, dati, quanti);
    return static_cast<ssize_t>(quanti);
}

ssize_t scrivi(int fd, const void* dati, std::size_t quanti)
{
    if (!mio(fd))
        return sistema().scrivi(fd, dati, quanti);
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    // Under O_APPEND each write first goes to the current end, which another descriptor may have
    // moved since the last one.
    if (a->modi & O_APPEND)
        a->posizione = static_cast<off_t>(a->file->byte.size());
    const ssize_t n = scrivi_a(fd, dati, quanti, a->posizione);
    if (n > 0)
        a->posizione += n;
    return n;
}

// Fields not set here, inode and device among them, read as 0.
void descrivi(const File& file, struct stat* info)
{
    *info = {};
    info->st_mode = S_IFREG | file.modo;
    info->st_size = static_cast<off_t>(file.byte.size());
    info->st_nlink = 1;
    info->st_uid = ::geteuid();  // every file is the process's own
    info->st_gid = ::getegid();
}

int stato(int fd, struct stat* info)
{
    if (!mio(fd))
        return sistema().stato(fd, info);
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    descrivi(*a->file, info);
    return 0;
}

int stato_nome(const char* nome, struct stat* info)
{
    const auto trovato = files.find(std::string_view(nome));
    if (trovato == files.end()) {
        errno = ENOENT;
        return -1;
    }
    descrivi(trovato->second, info);
    return 0;
}

int tronca(int fd, off_t lunghezza)
{
    Aperto* a = aperto(fd);
    if (a == nullptr || !scrivibile(*a)) {
        // As ftruncate does, a descriptor not open for writing gives EINVAL, not EBADF.
        errno = a == nullptr ? EBADF : EINVAL;
        return -1;
    }
    // Growing fills with zeros. The slot's position stays where it was.
    a->file->byte.resize(static_cast<std::size_t>(lunghezza));
    return 0;
}

// Memory has nothing to flush, so only the descriptor is checked. The table uses this for
// sincronizza_dati too.
int sincronizza(int fd)
{
    if (!mio(fd))
        return sistema().sincronizza(fd);
    return aperto(fd) == nullptr ? -1 : 0;
}

int rinomina(const char* da, const char* a)
{
    const auto trovato = files.find(std::string_view(da));
    if (trovato == files.end()) {
        errno = ENOENT;
        return -1;
    }
    // Descriptors keep the file they opened, as with inodes.
    auto nodo = files.extract(trovato);
    // A file already under the new name is replaced, as rename does. The key is built as a string
    // because erase by another key type needs C++23.
    files.erase(std::string(a));
    nodo.key() = a;
    files.insert(std::move(nodo));
    return 0;
}

int cancella(const char* nome)
{
    if (files.erase(std::string(nome)) == 0) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// No links exist here: a name that is present gets EINVAL, readlink's answer for something that is
// not a link.
ssize_t leggi_collegamento(const char* nome, char*, std::size_t)
{
    errno = files.contains(std::string_view(nome)) ? EINVAL : ENOENT;
    return -1;
}

int cambia_modo(int fd, mode_t modo)
{
    Aperto* a = aperto(fd);
    if (a == nullptr)
        return -1;
    a->file->modo = modo & 07777;
    return 0;
}

// The ids are ignored, and descrivi goes on reporting the process's own.
int cambia_proprietario(int fd, uid_t, gid_t)
{
    return aperto(fd) == nullptr ? -1 : 0;
}

// Only existence counts; the requested access is not compared with the mode.
int accesso(const char* nome, int)
{
    if (!files.contains(std::string_view(nome))) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

// No ACL and no extended attributes here: the mode is all there is.
int copia_permessi(const char*, int fd_da, const char*, int fd_a)
{
    const Aperto* da = aperto(fd_da);
    Aperto* a = da == nullptr ? nullptr : aperto(fd_a);
    if (a == nullptr)
        return -1;
    a->file->modo = da->file->modo;
    return 0;
}

int copia_attributi(const char*, int fd_da, const char*, int fd_a)
{
    return aperto(fd_da) == nullptr || aperto(fd_a) == nullptr ? -1 : 0;
}

// One process in memory: no other holds a lock.
int blocca(int fd, int operazione)
{
    if (!mio(fd))
        return sistema().blocca(fd, operazione);
    return aperto(fd) == nullptr ? -1 : 0;
}

// Check and rename are two steps, which is enough while a single thread uses the files. Renaming a
// file to its own name fails with EEXIST.
int rinomina_esclusiva(const char* da, const char* a)
{
    if (files.contains(std::string_view(a))) {
        errno = EEXIST;
        return -1;
    }
    return rinomina(da, a);
}

// No unnamed files here (apri refuses O_TMPFILE): none to name.
int collega(int, const char*)
{
    errno = ENOSYS;
    return -1;
}

// The files whose folder, as cartella_di names it, is CARTELLA.
int nomi_cartella(const char* cartella, void (*ciascuno)(const char* nome, void* dati), void* dati)
{
    // "a/b" lies in "a", "/b" in "/" and a bare "b" in "."; the callback gets "b" each time. It
    // must not erase or rename the entry being visited, since the loop still stands on it.
    for (const auto& [nome, file] : files) {
        const std::size_t barra = nome.rfind('/');
        const std::string_view sua = barra == std::string::npos ? std::string_view(".")
                                     : barra == 0                ? std::string_view("/")
                                                                 : std::string_view(nome).substr(0, barra);
        if (sua == cartella)
            ciascuno(nome.c_str() + (barra == std::string::npos ? 0 : barra + 1), dati);
    }
    return 0;
}

// stato_nome serves stato_percorso as well: without links, following a path or not gives the same
// answer.
const OperazioniFile MEMORIA = {
    .apri = apri,
    .chiudi = chiudi,
    .controlla = controlla,
    .leggi = leggi,
    .leggi_da = leggi_da,
    .scrivi = scrivi,
    .scrivi_a = scrivi_a,
    .stato = stato,
    .stato_nome = stato_nome,
    .stato_percorso = stato_nome,
    .tronca = tronca,
    .sincronizza = sincronizza,
    .rinomina = rinomina,
    .cancella = cancella,
    .leggi_collegamento = leggi_collegamento,
    .cambia_modo = cambia_modo,
    .cambia_proprietario = cambia_proprietario,
    .accesso = accesso,
    .copia_permessi = copia_permessi,
    .copia_attributi = copia_attributi,
    .sincronizza_dati = sincronizza,
    .blocca = blocca,
    .rinomina_esclusiva = rinomina_esclusiva,
    .collega = collega,
    .nomi_cartella = nomi_cartella,
};

}  // namespace

void usa_file_in_memoria()
{
    svuota_file_in_memoria();
    usa_operazioni(&MEMORIA);
}

// Both go together because the slots point into the files. Numbering then starts again from PRIMO,
// so a descriptor kept from before could name a new file.
void svuota_file_in_memoria()
{
    files.clear();
    aperti.clear();
}

// Counts the slots in use, since the vector does not shrink when a file is closed.
std::size_t file_in_memoria_aperti()
{
    return static_cast<std::size_t>(
        std::count_if(aperti.begin(), aperti.end(), [](const Aperto& a) { return a.file != nullptr; }));
}
