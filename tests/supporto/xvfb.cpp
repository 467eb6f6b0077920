// Xvfb and xdotool for the display tests.
#include "xvfb.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "processo.h"

Xvfb::Xvfb()
{
    // Tests start servers in parallel: spread the display numbers by process
    // and take the first whose server comes up (Xvfb's own -displayfd search
    // races with its siblings).
    for (int tentativo = 0; tentativo < 20 && display_.empty(); ++tentativo) {
        const int numero = 100 + static_cast<int>((::getpid() * 7 + tentativo * 13) % 900);
        const std::string nome = ":" + std::to_string(numero);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(numero) + "-lock"))
            continue;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execlp("Xvfb", "Xvfb", nome.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string presa = "/tmp/.X11-unix/X" + std::to_string(numero);
        for (int attesa = 0; attesa < 250; ++attesa) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
                break;  // it lost the race for this number
            if (std::filesystem::exists(presa)) {
                pid_ = pid;
                display_ = nome;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (display_.empty() && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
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
