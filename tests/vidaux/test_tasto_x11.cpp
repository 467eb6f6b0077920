// attendi_un_tasto in a real X display: Xvfb on a free display number, real
// input sent with xdotool, the waiting program at a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "processo.h"

namespace {

using namespace std::chrono_literals;
using Orologio = std::chrono::steady_clock;

// An X server of the test's own; it picks a free display and says which.
class Xvfb {
public:
    Xvfb()
    {
        int numero[2];
        if (::pipe(numero) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(numero[0]);
            const std::string fd = std::to_string(numero[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numero[1]);
        char testo[16] = {};
        const ssize_t n = ::read(numero[0], testo, sizeof testo - 1);
        ::close(numero[0]);
        if (n > 0)
            display_ = ":" + std::string(testo, static_cast<std::size_t>(n - 1));
    }
    ~Xvfb()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

class TastoX11 : public testing::Test {
protected:
    Xvfb x;
    std::unique_ptr<Terminale> programma;

    void SetUp() override
    {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        programma = std::make_unique<Terminale>(std::vector<std::string>{ATTESA_TASTO});
        ASSERT_TRUE(programma->attendi("pronto 320x240\r\n", 10s)) << programma->errori();
        // With no window manager the keyboard goes to the window under the
        // pointer, so wait until the window is really on screen and point at it
        // (away from the screen's centre, where the pointer starts: --sync
        // waits for a movement).
        const std::string finestra =
            xdotool({"search", "--sync", "--onlyvisible", "--classname", "attesa_tasto"});
        ASSERT_FALSE(finestra.empty());
        xdotool({"mousemove", "--sync", "--window", finestra.substr(0, finestra.find('\n')), "100", "100"});
    }

    // Runs xdotool and returns what it printed.
    static std::string xdotool(std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(), "/usr/bin/xdotool");
        const Esito esito = esegui({argomenti, "", "", {}});
        EXPECT_EQ(esito.stato, 0) << esito.errori;
        return esito.uscita;
    }

    bool in_attesa() { return programma->fine(0ms) == -1; }
};

TEST_F(TastoX11, IlMouseDaSoloNonBasta)
{
    for (int i = 0; i < 5; ++i) {
        xdotool({"mousemove", std::to_string(300 + 20 * i), "250"});
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(in_attesa());
    // Press and release may arrive in one pass, both dropped: the wait then
    // needs one more event after its second.
    xdotool({"key", "a"});
    std::this_thread::sleep_for(1200ms);
    xdotool({"mousemove", "200", "200"});
    EXPECT_EQ(programma->fine(5s), 0);
}

TEST_F(TastoX11, DopoIlTastoUnSecondoEUnAltroEvento)
{
    xdotool({"keydown", "a"});
    const auto premuto = Orologio::now();
    // The second's pause is over and nothing else has happened: still waiting.
    std::this_thread::sleep_for(1800ms);
    EXPECT_TRUE(in_attesa());
    xdotool({"mousemove", "420", "320"});
    EXPECT_EQ(programma->fine(5s), 0);
    EXPECT_GE(Orologio::now() - premuto, 1800ms);
    EXPECT_NE(programma->schermo().find("fine parete="), std::string::npos);
}

}  // namespace
