// SPDX-License-Identifier: GPL-3.0-or-later
// Xvfb and xdotool for the display tests.
#include "xvfb.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "processo.h"

Xvfb::Xvfb()
{
    // -displayfd: the server takes the first free display number itself and
    // writes it to the pipe once it accepts connections.
    int tubo[2];
    if (::pipe(tubo) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        // Its search for a free number complains of every one in use.
        const int nulla = ::open("/dev/null", O_WRONLY);
        ::dup2(nulla, 2);
        const std::string fd = std::to_string(tubo[1]);
        // -noreset: by default the server resets whenever its last client
        // leaves, and a program started in that moment finds no display.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "800x600x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(tubo[1]);
    pid_ = pid;
    std::string numero;
    const auto scadenza = std::chrono::steady_clock::now() + LIMITE_XVFB;
    while (numero.find('\n') == std::string::npos && std::chrono::steady_clock::now() < scadenza) {
        pollfd attesa{tubo[0], POLLIN, 0};
        if (::poll(&attesa, 1, 100) <= 0)
            continue;
        char blocco[16];
        const ssize_t n = ::read(tubo[0], blocco, sizeof blocco);
        if (n <= 0)
            break;  // the server ended
        numero.append(blocco, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    if (numero.find('\n') == std::string::npos) {
        ADD_FAILURE() << "Xvfb gave no display number within " << LIMITE_XVFB.count() << " s";
        return;
    }
    display_ = ':';
    display_ += numero.substr(0, numero.find('\n'));
}

Xvfb::~Xvfb()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string xdotool(std::vector<std::string> argomenti)
{
    argomenti.insert(argomenti.begin(), "/usr/bin/xdotool");
    Avvio avvio{argomenti, "", "", {}};
    avvio.limite = std::chrono::seconds(20);
    const Esito esito = esegui(avvio);
    return esito.stato == 0 ? esito.uscita : std::string();
}

std::string punta_finestra(const std::string& classe)
{
    // This xdotool's search --sync has no time limit of its own.
    std::string finestra;
    const auto scadenza = std::chrono::steady_clock::now() + LIMITE_FINESTRA;
    while (finestra.empty()) {
        if (std::chrono::steady_clock::now() > scadenza) {
            ADD_FAILURE() << "time-out: no visible window of class " << classe << " within "
                          << LIMITE_FINESTRA.count() << " s";
            return {};
        }
        const std::string trovate = xdotool({"search", "--onlyvisible", "--classname", classe});
        finestra = trovate.substr(0, trovate.find('\n'));
        if (finestra.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // --sync waits for a real movement: from a corner away from wherever an
    // earlier window left the pointer.
    xdotool({"mousemove", "799", "599"});
    xdotool({"mousemove", "--sync", "--window", finestra, "10", "10"});
    return finestra;
}

bool titolo_diventa(const std::string& finestra, const std::string& atteso)
{
    const auto scadenza = std::chrono::steady_clock::now() + LIMITE_DISEGNO;
    std::string titolo;
    for (;;) {
        titolo = xdotool({"getwindowname", finestra});
        if (titolo == atteso + "\n")
            return true;
        if (std::chrono::steady_clock::now() >= scadenza)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "time-out: the title is \"" << titolo << "\", not \"" << atteso << "\", after "
                  << LIMITE_DISEGNO.count() << " s";
    return false;
}
