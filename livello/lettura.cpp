// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file whole: the guards against what would hang or flood the
// reader, then the one read loop.
#include "livello/lettura.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <span>
#include <thread>

#include "livello/segnale.h"
#include "livello/sistema.h"

namespace {

constexpr std::size_t BLOCCO = std::size_t{64} << 10;

// Whether a writer has been at the FIFO since `lettore` opened it: what it
// wrote waits there, or it came and went (POLLHUP).
bool scrittore_passato(int lettore)
{
    pollfd attesa{lettore, POLLIN, 0};
    return ::poll(&attesa, 1, 0) > 0 && (attesa.revents & (POLLIN | POLLHUP)) != 0;
}

// `lettore` as a descriptor whose reads wait for the writer.
int bloccante(int lettore)
{
    const OperazioniFile& os = operazioni_file();
    os.controlla(lettore, F_SETFL, os.controlla(lettore, F_GETFL, 0) & ~O_NONBLOCK);
    return lettore;
}

// A FIFO opened without waiting (`lettore`) says nothing of a writer that
// has not written yet. A blocking open does tell: it returns as soon as a
// writer has the FIFO open, at once when one already does. A watchman
// thread ends that wait once ATTESA_SCRITTORE_MS has gone by, opening the
// FIFO for writing itself (which `lettore`, a reader already there, lets
// it do without waiting); unless a writer came and went meanwhile, the open
// then counts as having found none. The descriptor to read from (it may be
// `lettore`), or -1 with `errore` set.
int attendi_scrittore(const char* nome, int lettore, Annullamento annullata, int& errore)
{
    if (scrittore_passato(lettore))
        return bloccante(lettore);
    std::mutex guardia;
    std::condition_variable fatto;
    bool aperto = false, arreso = false, passato = false;
    // Signals stay with the caller's thread: Ctrl-C must interrupt its open.
    sigset_t tutti;
    sigfillset(&tutti);
    const sigset_t prima = trattieni_segnali(tutti);
    std::thread sentinella([&] {
        std::unique_lock<std::mutex> chiave(guardia);
        auto attesa = std::chrono::milliseconds(ATTESA_SCRITTORE_MS);
        // Until the open has come back: one wake-up could come before it
        // started to wait.
        while (!fatto.wait_for(chiave, attesa, [&] { return aperto; })) {
            if (!arreso && !passato) {
                passato = scrittore_passato(lettore);
                arreso = !passato;
            }
            const int scrittore = operazioni_file().apri(nome, O_WRONLY | O_NONBLOCK, 0);
            if (scrittore >= 0)
                operazioni_file().chiudi(scrittore);
            attesa = std::chrono::milliseconds(10);
        }
    });
    rilascia_segnali(prima);
    int fd = -1;
    do
        fd = operazioni_file().apri(nome, O_RDONLY, 0);
    while (fd < 0 && errno == EINTR && (annullata == nullptr || !annullata()));
    errore = fd < 0 ? errno : 0;
    {
        const std::lock_guard<std::mutex> chiave(guardia);
        aperto = true;
    }
    fatto.notify_one();
    sentinella.join();
    if (fd >= 0 && (arreso || passato)) {
        operazioni_file().chiudi(fd);
        fd = passato ? bloccante(lettore) : -1;
        errore = passato ? 0 : ENXIO;
    }
    return fd;
}

// The descriptor to read NAME from, or -1 with `letto.errore` set.
int apri_per_leggere(const char* nome, const ModoLettura& modo, FileLetto& letto, off_t& lunghezza)
{
    const OperazioniFile& os = operazioni_file();
    // A terminal named here must not become our controlling one.
    const int fd = os.apri(nome, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) {
        letto.errore = errno;
        return -1;
    }
    struct stat info {};
    if (os.stato(fd, &info) != 0) {
        letto.errore = errno;
        os.chiudi(fd);
        return -1;
    }
    lunghezza = info.st_size;
    letto.stato = info;
    if (S_ISREG(info.st_mode))
        return fd;  // O_NONBLOCK means nothing to a regular file
    int da_leggere = -1;
    if (S_ISDIR(info.st_mode)) {
        letto.errore = EISDIR;
        letto.aperto = true;
    } else if (!S_ISFIFO(info.st_mode)) {
        letto.errore = ENODEV;  // an endless or a waiting source
    } else if (!modo.fifo) {
        letto.errore = ENOTSUP;
    } else {
        da_leggere = attendi_scrittore(nome, fd, modo.annullata, letto.errore);
        lunghezza = 0;
        if (da_leggere == fd)
            return fd;
    }
    os.chiudi(fd);
    return da_leggere;
}

}  // namespace

FileLetto leggi_file(const char* nome, const ModoLettura& modo)
{
    FileLetto letto;
    off_t lunghezza = 0;
    const int fd = apri_per_leggere(nome, modo, letto, lunghezza);
    if (fd < 0)
        return letto;
    letto.aperto = true;
    // Reserved from the size the file says it has, with room for the block
    // that finds its end (else that block alone doubles the buffer), grown
    // in blocks past it: a size limit caps the memory too, whatever the
    // file claims.
    letto.byte.reserve(std::min(static_cast<std::size_t>(std::max<off_t>(lunghezza, 0)) + BLOCCO, modo.massimo));
    bool finito = false;
    while (!finito && letto.byte.size() < modo.massimo) {
        const std::size_t prima = letto.byte.size();
        const std::size_t voglio = std::min(BLOCCO, modo.massimo - prima);
        letto.byte.resize(prima + voglio);
        const ssize_t n = leggi_tutto(fd, letto.byte.data() + prima, voglio, modo.annullata);
        if (n < 0) {
            letto.errore = errno;
            break;
        }
        letto.byte.resize(prima + static_cast<std::size_t>(n));
        finito = static_cast<std::size_t>(n) < voglio;
    }
    if (letto.errore == 0 && !finito) {
        char oltre;
        const ssize_t n = leggi_tutto(fd, &oltre, 1, modo.annullata);
        if (n < 0)
            letto.errore = errno;
        letto.troncato = n > 0;
    }
    operazioni_file().chiudi(fd);
    if (letto.errore != 0)
        letto.byte.clear();
    return letto;
}

int leggi_livello(const char* nome, Schema& schema, bool fifo)
{
    const FileLetto letto = leggi_file(nome, {DIMENSIONE_FILE_MASSIMA, fifo, nullptr});
    if (letto.errore != 0)
        return letto.errore;
    Schema nuovo{};
    sovrapponi_immagine(nuovo, std::span(reinterpret_cast<const unsigned char*>(letto.byte.data()),
                                         letto.byte.size()));
    schema = nuovo;
    return 0;
}
