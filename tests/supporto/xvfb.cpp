// Xvfb and xdotool for the display tests.
#include "xvfb.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "processo.h"

Xvfb::Xvfb()
{
    int numero[2];
    if (::pipe(numero) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(numero[0]);
        const std::string fd = std::to_string(numero[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(numero[1]);
    char testo[16] = {};
    const ssize_t n = ::read(numero[0], testo, sizeof testo - 1);
    ::close(numero[0]);
    if (n > 1)
        display_ = ":" + std::string(testo, static_cast<std::size_t>(n - 1));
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
    const Esito esito = esegui({argomenti, "", "", {}});
    return esito.stato == 0 ? esito.uscita : std::string();
}

std::string punta_finestra(const std::string& classe)
{
    const std::string trovate = xdotool({"search", "--sync", "--onlyvisible", "--classname", classe});
    const std::string finestra = trovate.substr(0, trovate.find('\n'));
    if (finestra.empty())
        return {};
    // Away from the screen's centre, where the pointer starts: --sync waits
    // for a movement.
    xdotool({"mousemove", "--sync", "--window", finestra, "10", "10"});
    return finestra;
}
