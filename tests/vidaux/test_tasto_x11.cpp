// SPDX-License-Identifier: GPL-3.0-or-later
// attendi_un_tasto in a real X display: Xvfb on a free display number, real
// input sent with xdotool, the waiting program at a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "processo.h"
#include "xvfb.h"

namespace {

using namespace std::chrono_literals;
using Orologio = std::chrono::steady_clock;

class TastoX11 : public testing::Test {
protected:
    Xvfb x;
    std::unique_ptr<Terminale> programma;
    std::string finestra;

    void SetUp() override
    {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", x.display().c_str(), 1);
        ::unsetenv("SDL_VIDEODRIVER");
        programma = std::make_unique<Terminale>(std::vector<std::string>{ATTESA_TASTO});
        ASSERT_TRUE(programma->attendi("pronto 320x240\r\n", 10s)) << programma->errori();
        finestra = punta_finestra("attesa_tasto");
        ASSERT_FALSE(finestra.empty());
    }

    // Moves the pointer to (x, y) inside the window, wherever SDL put it.
    void punta(int orizzontale, int verticale)
    {
        xdotool({"mousemove", "--window", finestra, std::to_string(orizzontale), std::to_string(verticale)});
    }

    bool in_attesa() { return programma->fine(0ms) == -1; }
};

TEST_F(TastoX11, IlMouseDaSoloNonBasta)
{
    for (int i = 0; i < 5; ++i) {
        punta(60 + 20 * i, 70);
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(in_attesa());
    // Press and release may arrive in one pass, both dropped: the wait then
    // needs one more event after its second.
    xdotool({"key", "a"});
    std::this_thread::sleep_for(1200ms);
    punta(200, 200);
    EXPECT_EQ(programma->fine(5s), 0);
}

TEST_F(TastoX11, DopoIlTastoUnSecondoEUnAltroEvento)
{
    xdotool({"keydown", "a"});
    const auto premuto = Orologio::now();
    // The second's pause is over and nothing else has happened: still waiting.
    std::this_thread::sleep_for(1800ms);
    EXPECT_TRUE(in_attesa());
    punta(100, 120);
    EXPECT_EQ(programma->fine(5s), 0);
    EXPECT_GE(Orologio::now() - premuto, 1800ms);
    EXPECT_NE(programma->schermo().find("fine parete="), std::string::npos);
}

}  // namespace
