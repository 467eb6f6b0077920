// SPDX-License-Identifier: GPL-3.0-or-later
// How long a change typed at a terminal takes to be on the disk: the editor
// in a pseudo-terminal of its own, on a level file in a folder of its own,
// typed 200 fills at; the time from the Enter key to the next prompt, which
// the editor shows only once the change is in its journal and flushed
// (fdatasync), is one latency. Each change is checked in the journal.
// Prints "disco mediana=MS p95=MS".
// Usage: latenza_giornale EDITOR_LIVELLI
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Orologio = std::chrono::steady_clock;

// Reads from the terminal until `atteso` shows; false after 5 s.
bool attendi(int terminale, std::string& visto, const std::string& atteso)
{
    const auto scadenza = Orologio::now() + std::chrono::seconds(5);
    while (visto.find(atteso) == std::string::npos) {
        if (Orologio::now() >= scadenza)
            return false;
        pollfd attesa{terminale, POLLIN, 0};
        if (::poll(&attesa, 1, 100) <= 0)
            continue;
        char dati[4096];
        const ssize_t n = ::read(terminale, dati, sizeof dati);
        if (n <= 0)
            return false;
        visto.append(dati, static_cast<std::size_t>(n));
    }
    visto.erase(0, visto.find(atteso) + atteso.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    char cartella[] = "/tmp/latenza-giornale-XXXXXX";
    if (::mkdtemp(cartella) == nullptr)
        return 1;
    const std::string file = std::string(cartella) + "/level.map";
    const std::string giornale = std::string(cartella) + "/.level.map.giornale";
    {
        const std::string vuoto(7400, '\0');
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, vuoto.data(), vuoto.size()) != 7400)
            return 1;
        ::close(fd);
    }
    // Run from the level's folder: the program by its full name.
    char* programma = ::realpath(argv[1], nullptr);
    if (programma == nullptr)
        return 1;
    int terminale = -1;
    const pid_t editor = ::forkpty(&terminale, nullptr, nullptr, nullptr);
    if (editor == 0) {
        if (::chdir(cartella) != 0)
            ::_exit(127);
        ::execl(programma, programma, "level.map", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string visto;
    int esito = 1;
    if (editor > 0 && !attendi(terminale, visto, "input@1> "))
        std::fprintf(stderr, "latenza_giornale: no first prompt from %s\n", argv[1]);
    else if (editor > 0) {
        std::vector<double> latenze;
        off_t lunghezza = 0;
        for (int prova = 0; prova < 200; ++prova) {
            const int riga = prova % 37;
            const std::string linea = "fill " + std::to_string(riga) + " " + std::to_string(1 + prova % 200) + ",0,0";
            // The line typed, its echo read, then Enter alone is timed.
            if (::write(terminale, linea.data(), linea.size()) != static_cast<ssize_t>(linea.size()) ||
                !attendi(terminale, visto, linea)) {
                std::fprintf(stderr, "latenza_giornale: no echo of \"%s\"\n", linea.c_str());
                break;
            }
            const auto invio = Orologio::now();
            if (::write(terminale, "\r", 1) != 1 ||
                !attendi(terminale, visto, "input@" + std::to_string(riga) + "> ")) {
                std::fprintf(stderr, "latenza_giornale: no prompt after \"%s\"\n", linea.c_str());
                break;
            }
            latenze.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - invio).count());
            struct stat info {};
            if (::stat(giornale.c_str(), &info) != 0 || info.st_size <= lunghezza) {
                std::fprintf(stderr, "latenza_giornale: change %d is not in the journal\n", prova);
                break;
            }
            lunghezza = info.st_size;
        }
        if (latenze.size() == 200) {
            std::sort(latenze.begin(), latenze.end());
            std::printf("disco mediana=%.2f p95=%.2f\n", (latenze[99] + latenze[100]) / 2, latenze[189]);
            esito = 0;
        }
    }
    if (editor > 0) {
        ::kill(editor, SIGKILL);
        ::waitpid(editor, nullptr, 0);
    }
    std::free(programma);
    ::unlink(giornale.c_str());
    ::unlink(file.c_str());
    ::rmdir(cartella);
    return esito;
}
