// The real window on a real X server (run with DISPLAY set, e.g. under
// Xvfb; skipped without one).

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/system/Application.h"
#include "platform/system/WindowLayout.h"

// Last: the X headers define macros (None, Bool, Status) that clash with
// names in the headers above; this file is built on its own for the same
// reason.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace sdl_window_test {

using platform::system::Application;

#if defined(SDL_VIDEO_DRIVER_X11)

struct Size {
    int32_t width = 0, height = 0;
};

// The size the X server gives the window, asked of the server itself.
Size serverSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    auto* getGeometry = reinterpret_cast<decltype(XGetGeometry)*>(::dlsym(library, "XGetGeometry"));
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const bool known = getGeometry && getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width,
                                                  &height, &border, &depth);
    ::dlclose(library);
    return known ? Size{int32_t(width), int32_t(height)} : Size{};
}

SDL_Window* theWindow() {
    for (uint32_t id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    }
    void TearDown() override { Application::shutdown(); }
};

// Asked for full screen, the window must end up with the size the stage is
// laid out for, with or without a window manager to carry the request out.
TEST_F(SdlWindowTest, TheStageFollowsTheSizeTheFullScreenWindowReallyHas) {
    Application::useBackend(std::make_unique<platform::system::SdlBackend>());
    platform::system::WindowAttributes asked;
    asked.fullscreen = true;
    asked.vsync = false;
    try {
        Application::createWindow(asked, {});
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    SDL_Window* window = theWindow();
    ASSERT_TRUE(window);
    Size real;
    // A window manager carries the request out a little later.
    for (int frame = 0; frame < 120; ++frame) {
        Application::runFrame();
        real = serverSize(window);
        int sdlWidth = 0, sdlHeight = 0;
        SDL_GetWindowSize(window, &sdlWidth, &sdlHeight);
        if (frame > 5 && real.width == sdlWidth && real.height == sdlHeight) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display), 0);
    EXPECT_EQ(real.width, display.w);
    EXPECT_EQ(real.height, display.h);
    const auto layout = platform::system::WindowLayout::fit(real.width, real.height, 640, 360);
    EXPECT_EQ(Application::stage()->windowWidth(), layout.stageWidth);
    EXPECT_EQ(Application::stage()->windowHeight(), layout.stageHeight);

    // Back to a window: the asked size again.
    Application::stage()->set_displayState(platform::display::StageDisplayState::NORMAL);
    for (int frame = 0; frame < 120; ++frame) {
        Application::runFrame();
        real = serverSize(window);
        if (real.width == 640 && real.height == 360) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(real.width, 640);
    EXPECT_EQ(real.height, 360);
    EXPECT_EQ(Application::stage()->windowWidth(), 640);
    EXPECT_EQ(Application::stage()->windowHeight(), 360);
}

#endif

}  // namespace sdl_window_test
