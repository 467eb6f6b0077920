// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of the test's own, for the tests that need a real display.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

// How long a server may take to start, and a window to appear, on a loaded
// two-core machine with the sanitizers.
inline constexpr std::chrono::seconds LIMITE_XVFB{30};
inline constexpr std::chrono::seconds LIMITE_FINESTRA{30};
// How long a window may take to show what it draws.
inline constexpr std::chrono::seconds LIMITE_DISEGNO{20};

class Xvfb {
public:
    // Starts Xvfb with an 800x600 screen on a free display number; the
    // current test fails when it does not come up.
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs xdotool on the current DISPLAY; what it printed, or "" on failure.
std::string xdotool(std::vector<std::string> argomenti);

// Waits until a window of this class is on screen and puts the pointer in it:
// with no window manager the keyboard goes to the window under the pointer.
// The window's id, or "" on time-out, which fails the current test.
std::string punta_finestra(const std::string& classe);

// Waits, up to LIMITE_DISEGNO, for the window's title to be `atteso`; on
// time-out fails the current test, saying what the title was.
bool titolo_diventa(const std::string& finestra, const std::string& atteso);
