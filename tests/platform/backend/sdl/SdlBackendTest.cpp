// What the SDL backend says when it cannot open a window: what went wrong,
// in the terms of the setting the person can change, and what to do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"

namespace sdl_backend_test {

using platform::system::SdlBackend;

TEST(SdlBackendTest, TheWindowProblemNamesWhatWentWrong) {
    const std::string headless = "run with --headless, or set ZV_HEADLESS=1, to run without a window";
    const std::vector<std::string> drivers = {"x11", "offscreen", "dummy"};
    struct Case {
        SdlBackend::VideoStart start;
        std::string says;
    };
    const Case cases[] = {
        // A driver the variable chose is the problem, display or not.
        {{"bogus", ":0", drivers, "bogus not available", false},
         "cannot open a window: SDL_VIDEODRIVER is set to \"bogus\", which is no video driver SDL has (it has x11, "
         "offscreen, dummy); unset SDL_VIDEODRIVER to let SDL find the display, or " +
             headless},
        {{"dummy", ":0", drivers, "dummy", true},
         "cannot open a window: SDL_VIDEODRIVER is set to \"dummy\", a video driver that shows nothing; unset "
         "SDL_VIDEODRIVER to open a window, or " +
             headless},
        {{"x11", nullptr, drivers, "x11 not available", false},
         "cannot open a window: SDL_VIDEODRIVER is set to \"x11\", a video driver SDL cannot start here (x11 not "
         "available); unset SDL_VIDEODRIVER to let SDL find the display, or " +
             headless},
        // An empty variable is no choice.
        {{"", nullptr, drivers, "offscreen", true},
         "no display to open a window on (only SDL's \"offscreen\" video driver is available): " + headless},
        {{nullptr, ":99", drivers, "offscreen", true},
         "no display to open a window on: DISPLAY is set to \":99\", but SDL could not open that display (only "
         "SDL's \"offscreen\" video driver is available): " +
             headless},
        {{nullptr, "", drivers, "offscreen", true},
         "no display to open a window on (only SDL's \"offscreen\" video driver is available): " + headless},
        {{nullptr, nullptr, drivers, "No available video device", false},
         "no display to open a window on (No available video device): " + headless},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlBackend::windowProblem(c.start), c.says)
            << (c.start.driverVariable ? c.start.driverVariable : "(no variable)");
}

}  // namespace sdl_backend_test
