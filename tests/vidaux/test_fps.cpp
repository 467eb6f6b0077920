// SPDX-License-Identifier: GPL-3.0-or-later
// get_fps with the tick count under the test's control: this definition of
// SDL_GetTicks is the one the library's reference binds to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vidaux.h"

namespace {
Uint32 ticks_finti = 0;
}

extern "C" Uint32 SDL_GetTicks(void)
{
    return ticks_finti;
}

namespace {

struct Chiamata {
    Uint32 ticks;
    Uint32 fps;
};

// last_time lives for the process, so each scenario runs in one of its own.
[[noreturn]] void scenario(const std::vector<Chiamata>& chiamate)
{
    int sbagliate = 0;
    for (const Chiamata& c : chiamate) {
        ticks_finti = c.ticks;
        const Uint32 fps = get_fps();
        if (fps != c.fps) {
            std::fprintf(stderr, "at %u: %u, expected %u\n", c.ticks, fps, c.fps);
            ++sbagliate;
        }
    }
    std::exit(sbagliate);
}

TEST(GetFps, Scenari)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::vector<Chiamata>> scenari = {
        {{500, 2}, {520, 50}, {553, 30}},
        {{500, 2}, {2000, 0}},
        {{0xFFFFFFF6u, 0}, {10, 50}},  // the tick count wraps between the calls
        {{0, 1000}},                   // first call while the count reads 0
        {{500, 2}, {500, 1000}},       // same millisecond
        {{1, 1000}, {2, 1000}, {3, 1000}, {1003, 1}},
    };
    for (const auto& s : scenari)
        EXPECT_EXIT(scenario(s), testing::ExitedWithCode(0), "") << "starting at " << s[0].ticks;
}

}  // namespace
