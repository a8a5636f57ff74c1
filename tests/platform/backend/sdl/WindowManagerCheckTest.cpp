// The window-manager check where there is no X window to ask about: no
// window at all, or a window of a video driver without native windows (SDL's
// dummy driver). As on every window system but X, the check then answers
// that a manager looks after the window, so the backend leaves full screen
// to SDL and never lays out a borderless window over the display itself.
// (On a real X server: SdlWindowTest.)

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/sdl/WindowManagerCheck.h"
#include "support/ScopedEnvironment.h"

namespace window_manager_check_test {

using platform::system::windowManagerPresent;

TEST(WindowManagerCheckTest, WithoutAnXWindowFullScreenIsLeftToSdl) {
    EXPECT_TRUE(windowManagerPresent(nullptr)) << "no window";

    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "SDL's video already runs in this process";
    testsupport::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    EXPECT_EQ(std::string(driver ? driver : "(none)"), "dummy");
    SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(window) << SDL_GetError();
    if (window) {
        EXPECT_TRUE(windowManagerPresent(window)) << "a window of the dummy driver";
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace window_manager_check_test
