// The watcher thread: a self-pipe for the signals and inotify on the
// followed file's directory, so that a replacement by rename is seen too.
#include "osservatore.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

int tubo[2] = {-1, -1};
std::atomic<bool> evento_in_coda{false};

void su_segnale(int)
{
    const char c = 1;
    (void)!::write(tubo[1], &c, 1);
}

void spingi(Uint8 tipo)
{
    SDL_Event evento{};
    evento.type = tipo;
    SDL_PushEvent(&evento);
}

// Whether a batch of inotify events names the file (or lost some events).
bool tocca_il_file(const char* dati, ssize_t quanti, const std::string& nome)
{
    for (ssize_t p = 0; p < quanti;) {
        const auto* evento = reinterpret_cast<const inotify_event*>(dati + p);
        if ((evento->mask & IN_Q_OVERFLOW) || (evento->len > 0 && nome == evento->name))
            return true;
        p += static_cast<ssize_t>(sizeof(inotify_event) + evento->len);
    }
    return false;
}

void osserva(int inotify, std::string nome)
{
    pollfd attese[2] = {{tubo[0], POLLIN, 0}, {inotify, POLLIN, 0}};
    for (;;) {
        if (::poll(attese, inotify >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (attese[0].revents & POLLIN) {
            char c;
            (void)!::read(tubo[0], &c, 1);
            spingi(SDL_QUIT);
        }
        if (inotify >= 0 && (attese[1].revents & POLLIN)) {
            alignas(inotify_event) char dati[4096];
            const ssize_t quanti = ::read(inotify, dati, sizeof dati);
            // One event waits at a time: a burst of writes is one redraw.
            if (quanti > 0 && tocca_il_file(dati, quanti, nome) && !evento_in_coda.exchange(true))
                spingi(EVENTO_FILE);
        }
    }
}

}  // namespace

bool avvia_osservatore(const char* file)
{
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return false;
    int inotify = -1;
    std::string nome;
    if (file != nullptr) {
        const std::filesystem::path percorso(file);
        const std::string cartella = percorso.has_parent_path() ? percorso.parent_path().string() : ".";
        nome = percorso.filename().string();
        inotify = ::inotify_init1(IN_CLOEXEC);
        if (inotify < 0 ||
            ::inotify_add_watch(inotify, cartella.c_str(),
                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                    IN_ATTRIB) < 0)
            return false;
    }
    struct sigaction azione{};
    azione.sa_handler = su_segnale;
    sigemptyset(&azione.sa_mask);
    azione.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &azione, nullptr);
    ::sigaction(SIGTERM, &azione, nullptr);
    std::thread(osserva, inotify, nome).detach();
    return true;
}

void file_in_lettura()
{
    evento_in_coda = false;
}
