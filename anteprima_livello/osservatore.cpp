// SPDX-License-Identifier: GPL-3.0-or-later
// The watcher thread: a self-pipe for the signals and for its own stop, and
// inotify on the folders the followed file's saves can change, and on the
// file itself.
#include "osservatore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "livello/giornale.h"
#include "livello/percorso.h"
#include "sorveglianza.h"

namespace {

// What the self-pipe carries.
constexpr char SEGNALE = 1;
constexpr char FERMATI = 0;

// A push the queue refused is tried again after this long.
constexpr int RIPROVA_MS = 10;

// The kernel tells of a dead editor's journal closed before it lets go of
// the journal's lock, so a look at once may still find it held; and no
// event follows the lock's end. The journal is looked at again this long
// after its close, then four times as long after each look, until the
// last of them.
constexpr int RILEGGI_PRIMA_MS = 20;
constexpr int RILEGGI_ULTIMA_MS = 5120;

// A folder on the way needs only its entries made, removed and renamed;
// the file's own folder its writes and permissions too. Masks add up:
// one folder may serve both ways, reached by two names.
constexpr std::uint32_t EVENTI_CARTELLA =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
constexpr std::uint32_t EVENTI_FOGLIA = EVENTI_CARTELLA | IN_CLOSE_WRITE | IN_ATTRIB;
// The file's own inode, reached through its links: a save through a hard
// link of another name, maybe in another folder, is seen nowhere else.
constexpr std::uint32_t EVENTI_FILE = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;
// An editor's journal beside the file: each change is a write to it, and
// the kernel closes it when its editor ends, however it ends.
constexpr std::uint32_t EVENTI_GIORNALE = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                          IN_CLOSE_WRITE | IN_ONLYDIR | IN_MASK_ADD;

int tubo[2] = {-1, -1};
std::atomic<bool> evento_in_coda{false};
std::thread filo;

void su_segnale(int)
{
    const int salvato = errno;
    const char c = SEGNALE;
    (void)!::write(tubo[1], &c, 1);
    errno = salvato;
}

bool spingi(Uint8 tipo)
{
    SDL_Event evento{};
    evento.type = tipo;
    return SDL_PushEvent(&evento) == 0;
}

// The inotify watches of the moment, each with the guards on its folder.
struct Sorvegliante {
    int inotify = -1;
    std::string file;
    std::map<int, std::vector<Guardia>> guardie;
    int proprio = -1;  // the watch on the file itself, while it is there
    int cartella_giornale = -1;  // the watch on the folder its journals are in
    bool giornale_chiuso = false;  // in the last batch: its editor may have ended

    // Watches what the file's path needs now and drops the watches it no
    // longer needs. A folder that is not there is skipped: the guard on
    // the folder above sees it come; so is the file, for the same reason.
    void arma()
    {
        std::map<int, std::vector<Guardia>> nuove;
        for (Guardia& guardia : da_sorvegliare(file)) {
            const int wd = ::inotify_add_watch(inotify, guardia.cartella.c_str(),
                                               guardia.foglia ? EVENTI_FOGLIA : EVENTI_CARTELLA);
            if (wd >= 0)
                nuove[wd].push_back(std::move(guardia));
        }
        // After the folders: a new file comes in through them, and its
        // inode must be the one watched once they are. Only a regular
        // file: every write to /dev/null, say, is no save of a level.
        struct stat stato{};
        const int nuovo = ::stat(file.c_str(), &stato) == 0 && S_ISREG(stato.st_mode)
                              ? ::inotify_add_watch(inotify, file.c_str(), EVENTI_FILE | IN_MASK_ADD)
                              : -1;
        const std::string nome = nome_giornale(file);
        const int del_giornale = ::inotify_add_watch(inotify, cartella_di(nome).c_str(), EVENTI_GIORNALE);
        for (const auto& [wd, vecchie] : guardie)
            if (!nuove.contains(wd) && wd != nuovo && wd != del_giornale)
                ::inotify_rm_watch(inotify, wd);
        if (proprio >= 0 && proprio != nuovo && proprio != del_giornale && !nuove.contains(proprio))
            ::inotify_rm_watch(inotify, proprio);
        if (cartella_giornale >= 0 && cartella_giornale != del_giornale && cartella_giornale != nuovo &&
            !nuove.contains(cartella_giornale))
            ::inotify_rm_watch(inotify, cartella_giornale);
        guardie = std::move(nuove);
        proprio = nuovo;
        cartella_giornale = del_giornale;
    }

    // Whether a batch of events may change what the file reads as; the
    // watches are made anew when the way to it changed.
    bool leggi(const char* dati, ssize_t quanti)
    {
        bool tocca = false, riarma = false;
        for (ssize_t p = 0; p < quanti;) {
            const auto* evento = reinterpret_cast<const inotify_event*>(dati + p);
            p += static_cast<ssize_t>(sizeof(inotify_event) + evento->len);
            if (evento->mask & IN_Q_OVERFLOW) {
                tocca = riarma = true;
                continue;
            }
            if (evento->wd == proprio) {
                if (evento->mask & EVENTI_FILE)
                    tocca = true;
                else if (evento->mask & IN_IGNORED)
                    proprio = -1;  // gone with the inode's last name, which a folder saw
            }
            // The journal changes what is drawn, never the way to the file.
            if (evento->wd == cartella_giornale && evento->len > 0 && numero_giornale(file, evento->name) > 0) {
                tocca = true;
                giornale_chiuso = giornale_chiuso || (evento->mask & IN_CLOSE_WRITE) != 0;
                continue;
            }
            const auto trovate = guardie.find(evento->wd);
            if (trovate == guardie.end())
                continue;  // a watch already dropped, or the file's own
            if (evento->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                tocca = riarma = true;  // the folder is no longer at its name
                continue;
            }
            // A write into the folder is the journal's watch's; the file's
            // own writes come through its own watch.
            if (evento->len == 0 || (evento->mask & (IN_ALL_EVENTS & ~std::uint32_t{IN_MODIFY})) == 0)
                continue;
            for (const Guardia& guardia : trovate->second) {
                if (guardia.nome != evento->name)
                    continue;
                tocca = true;
                if (!guardia.foglia || !(evento->mask & (IN_CLOSE_WRITE | IN_ATTRIB)))
                    riarma = true;  // an entry on the way was replaced
            }
        }
        if (riarma)
            arma();
        return tocca;
    }
};

// The looks again after a journal's close: none while `attesa` is 0.
struct Riletture {
    int attesa = 0;
    std::chrono::steady_clock::time_point quando;

    void da_capo()
    {
        attesa = RILEGGI_PRIMA_MS;
        quando = std::chrono::steady_clock::now() + std::chrono::milliseconds(attesa);
    }

    // How long poll may sleep before the next look: -1 for ever.
    int fra_quanto() const
    {
        if (attesa == 0)
            return -1;
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(quando - std::chrono::steady_clock::now());
        return std::max<int>(0, static_cast<int>(resta.count()));
    }

    // Whether a look is due now; the next one is set further off.
    bool dovuta()
    {
        if (attesa == 0 || std::chrono::steady_clock::now() < quando)
            return false;
        attesa = attesa >= RILEGGI_ULTIMA_MS ? 0 : attesa * 4;
        quando += std::chrono::milliseconds(attesa);
        return true;
    }
};

void osserva(Sorvegliante sorvegliante)
{
    bool quit_da_spingere = false, file_da_spingere = false;
    Riletture riletture;
    pollfd attese[2] = {{tubo[0], POLLIN, 0}, {sorvegliante.inotify, POLLIN, 0}};
    for (;;) {
        const bool in_sospeso = quit_da_spingere || file_da_spingere;
        const int prossima = riletture.fra_quanto();
        const int sonno = in_sospeso && (prossima < 0 || prossima > RIPROVA_MS) ? RIPROVA_MS : prossima;
        const int pronti = ::poll(attese, sorvegliante.inotify >= 0 ? 2 : 1, sonno);
        if (pronti < 0 && errno != EINTR)
            return;
        if (pronti > 0 && (attese[0].revents & POLLIN)) {
            char c = SEGNALE;
            if (::read(tubo[0], &c, 1) == 1 && c == FERMATI)
                return;
            quit_da_spingere = true;
        }
        if (pronti > 0 && sorvegliante.inotify >= 0 && (attese[1].revents & POLLIN)) {
            alignas(inotify_event) char dati[4096];
            const ssize_t quanti = ::read(sorvegliante.inotify, dati, sizeof dati);
            if (quanti > 0 && sorvegliante.leggi(dati, quanti))
                file_da_spingere = true;
            if (std::exchange(sorvegliante.giornale_chiuso, false))
                riletture.da_capo();
        }
        if (riletture.dovuta())
            file_da_spingere = true;
        if (quit_da_spingere && spingi(SDL_QUIT))
            quit_da_spingere = false;
        // One event waits at a time: a burst of writes is one redraw. The
        // flag is taken before the push, so the main loop's reset cannot
        // fall between them, and given back when the queue is full.
        if (file_da_spingere) {
            if (evento_in_coda.exchange(true))
                file_da_spingere = false;
            else if (spingi(EVENTO_FILE))
                file_da_spingere = false;
            else
                evento_in_coda = false;
        }
    }
}

}  // namespace

bool avvia_osservatore(const char* file)
{
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return false;
    // A flood of signals must never block the handler.
    ::fcntl(tubo[1], F_SETFL, ::fcntl(tubo[1], F_GETFL) | O_NONBLOCK);
    Sorvegliante sorvegliante;
    if (file != nullptr) {
        sorvegliante.file = file;
        sorvegliante.inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (sorvegliante.inotify < 0)
            return false;
        sorvegliante.arma();
        if (sorvegliante.guardie.empty()) {
            errno = ENOENT;
            return false;
        }
    }
    struct sigaction azione{};
    azione.sa_handler = su_segnale;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &azione, nullptr);
    ::sigaction(SIGTERM, &azione, nullptr);
    filo = std::thread(osserva, std::move(sorvegliante));
    return true;
}

void ferma_osservatore()
{
    if (!filo.joinable())
        return;
    const char c = FERMATI;
    while (::write(tubo[1], &c, 1) != 1) {
        // The pipe full of signals: the thread drains it and meets this.
        if (errno != EAGAIN && errno != EINTR) {
            filo.detach();  // it cannot be told: better than waiting for ever
            return;
        }
        ::usleep(1000);
    }
    filo.join();
}

void file_in_lettura()
{
    evento_in_coda = false;
}
