// The real window on a real X server (run with DISPLAY set, e.g. under
// Xvfb; skipped without one). ctest runs these on an X server of their own
// twice (scripts/with-x-server): bare, where the tests that play a window
// manager's part on the root window run, and managed by openbox, where the
// test of a running manager does.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/WindowManagerCheck.h"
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

template <class F>
F* xFunction(void* library, const char* name) {
    return reinterpret_cast<F*>(::dlsym(library, name));
}

// A connection of the test's own to the X server, to see windows as the
// server has them and to play a window manager's part on the root window:
// what it puts there is taken back when it goes (the root's
// _NET_SUPPORTING_WM_CHECK as it found it, the windows it made).
class XServer {
public:
    XServer() : _library(::dlopen("libX11.so.6", RTLD_NOW)) {
        if (!_library) return;
        _openDisplay = xFunction<decltype(XOpenDisplay)>(_library, "XOpenDisplay");
        _closeDisplay = xFunction<decltype(XCloseDisplay)>(_library, "XCloseDisplay");
        _internAtom = xFunction<decltype(XInternAtom)>(_library, "XInternAtom");
        _selectionOwner = xFunction<decltype(XGetSelectionOwner)>(_library, "XGetSelectionOwner");
        _getProperty = xFunction<decltype(XGetWindowProperty)>(_library, "XGetWindowProperty");
        _changeProperty = xFunction<decltype(XChangeProperty)>(_library, "XChangeProperty");
        _deleteProperty = xFunction<decltype(XDeleteProperty)>(_library, "XDeleteProperty");
        _createWindow = xFunction<decltype(XCreateSimpleWindow)>(_library, "XCreateSimpleWindow");
        _destroyWindow = xFunction<decltype(XDestroyWindow)>(_library, "XDestroyWindow");
        _getGeometry = xFunction<decltype(XGetGeometry)>(_library, "XGetGeometry");
        _sync = xFunction<decltype(XSync)>(_library, "XSync");
        _free = xFunction<decltype(XFree)>(_library, "XFree");
        _setErrorHandler = xFunction<decltype(XSetErrorHandler)>(_library, "XSetErrorHandler");
        if (!_openDisplay || !_closeDisplay || !_internAtom || !_selectionOwner || !_getProperty || !_changeProperty ||
            !_deleteProperty || !_createWindow || !_destroyWindow || !_getGeometry || !_sync || !_free ||
            !_setErrorHandler)
            return;
        _display = _openDisplay(nullptr);
        if (!_display) return;
        _root = DefaultRootWindow(_display);
        _check = _internAtom(_display, "_NET_SUPPORTING_WM_CHECK", False);
        _found = windows(_root, _check);
    }

    ~XServer() {
        if (_display) {
            if (_found.empty())
                _deleteProperty(_display, _root, _check);
            else
                setWindows(_root, _check, _found);
            for (Window window : _made) _destroyWindow(_display, window);
            _closeDisplay(_display);
        }
        if (_library) ::dlclose(_library);
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool connected() const { return _display != nullptr; }

    // A manager that runs owns the screen's WM_Sn selection, which the
    // server takes back from a client that ends: unlike the root's
    // property, it cannot outlive its manager.
    bool managerRuns() const {
        const std::string selection = "WM_S" + std::to_string(DefaultScreen(_display));
        return _selectionOwner(_display, _internAtom(_display, selection.c_str(), False)) != None;
    }

    // A window that the server has no more: what a manager that has ended
    // leaves its root property naming.
    Window goneWindow() {
        const Window window = _createWindow(_display, _root, 0, 0, 1, 1, 0, 0, 0);
        _destroyWindow(_display, window);
        _sync(_display, False);
        return window;
    }

    // A window that lives as long as this connection, naming NAMED in its
    // own _NET_SUPPORTING_WM_CHECK (itself when NAMED is ItSelf, nothing
    // when None).
    static constexpr Window ItSelf = ~Window(0);
    Window livingWindow(Window named) {
        const Window window = _createWindow(_display, _root, 0, 0, 1, 1, 0, 0, 0);
        _made.push_back(window);
        if (named != None) setWindows(window, _check, {named == ItSelf ? window : named});
        _sync(_display, False);
        return window;
    }

    // The root window names WINDOW as its manager's, or nothing when None.
    void rootNames(Window window) {
        if (window == None)
            _deleteProperty(_display, _root, _check);
        else
            setWindows(_root, _check, {window});
        _sync(_display, False);
    }

    Window root() const { return _root; }

    // The size the X server gives WINDOW.
    Size size(Window window) const {
        ::Window root = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!_getGeometry(_display, window, &root, &x, &y, &width, &height, &border, &depth)) return {};
        return Size{int32_t(width), int32_t(height)};
    }

    // Whether WINDOW's _NET_WM_STATE, which a manager keeps, holds the
    // full-screen state.
    bool managerMadeFullScreen(Window window) const {
        const Atom fullScreen = _internAtom(_display, "_NET_WM_STATE_FULLSCREEN", False);
        for (Window state : windows(window, _internAtom(_display, "_NET_WM_STATE", False), XA_ATOM))
            if (state == fullScreen) return true;
        return false;
    }

    decltype(XSetErrorHandler)* setErrorHandler() const { return _setErrorHandler; }

private:
    // The list of window (or atom) ids in WINDOW's property PROPERTY.
    std::vector<Window> windows(Window window, Atom property, Atom type = XA_WINDOW) const {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<Window> ids;
        if (_getProperty(_display, window, property, 0, 64, False, type, &actualType, &format, &items, &after, &data) ==
                Success &&
            actualType == type && format == 32 && data) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            ids.assign(values, values + items);
        }
        if (data) _free(data);
        return ids;
    }

    void setWindows(Window window, Atom property, const std::vector<Window>& ids) {
        std::vector<unsigned long> values(ids.begin(), ids.end());
        _changeProperty(_display, window, property, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
    }

    void* _library = nullptr;
    decltype(XOpenDisplay)* _openDisplay = nullptr;
    decltype(XCloseDisplay)* _closeDisplay = nullptr;
    decltype(XInternAtom)* _internAtom = nullptr;
    decltype(XGetSelectionOwner)* _selectionOwner = nullptr;
    decltype(XGetWindowProperty)* _getProperty = nullptr;
    decltype(XChangeProperty)* _changeProperty = nullptr;
    decltype(XDeleteProperty)* _deleteProperty = nullptr;
    decltype(XCreateSimpleWindow)* _createWindow = nullptr;
    decltype(XDestroyWindow)* _destroyWindow = nullptr;
    decltype(XGetGeometry)* _getGeometry = nullptr;
    decltype(XSync)* _sync = nullptr;
    decltype(XFree)* _free = nullptr;
    decltype(XSetErrorHandler)* _setErrorHandler = nullptr;
    Display* _display = nullptr;
    Window _root = None;
    Atom _check = None;
    std::vector<Window> _found;
    std::vector<Window> _made;
};

Window xWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return None;
    return info.info.x11.window;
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
        x = std::make_unique<XServer>();
        if (!x->connected()) GTEST_SKIP() << "cannot reach the X server " << display;
    }
    void TearDown() override {
        Application::shutdown();
        // After the program's connection: the server may then reset, which
        // a window named on the root would outlive as a stale name.
        x.reset();
    }

    // Opens the program's window, full screen when asked, as WINDOW; skips
    // the test when SDL finds no display on its video driver.
    void openWindow(bool fullScreen, SDL_Window*& window) {
        Application::useBackend(std::make_unique<platform::system::SdlBackend>());
        platform::system::WindowAttributes asked;
        asked.fullscreen = fullScreen;
        asked.vsync = false;
        try {
            Application::createWindow(asked, {});
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        window = theWindow();
    }

    // Asked for full screen, the window must end up with the size the stage
    // is laid out for; back to a window, with the size it asked for.
    void expectFullScreenAndBack() {
        SDL_Window* window = nullptr;
        openWindow(true, window);
        if (IsSkipped()) return;
        ASSERT_TRUE(window);
        Size real;
        // A window manager carries the request out a little later.
        for (int frame = 0; frame < 120; ++frame) {
            Application::runFrame();
            real = x->size(xWindow(window));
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

        Application::stage()->set_displayState(platform::display::StageDisplayState::NORMAL);
        for (int frame = 0; frame < 120; ++frame) {
            Application::runFrame();
            real = x->size(xWindow(window));
            if (real.width == 640 && real.height == 360) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(real.width, 640);
        EXPECT_EQ(real.height, 360);
        EXPECT_EQ(Application::stage()->windowWidth(), 640);
        EXPECT_EQ(Application::stage()->windowHeight(), 360);
    }

    std::unique_ptr<XServer> x;
};

TEST_F(SdlWindowTest, TheStageFollowsTheSizeTheFullScreenWindowReallyHas) { expectFullScreenAndBack(); }

// A manager stopped by a signal leaves the root naming its window, which
// went with it: nobody would carry out a request for full screen.
TEST_F(SdlWindowTest, AManagerThatHasEndedLeavesFullScreenToTheProgram) {
    if (x->managerRuns()) GTEST_SKIP() << "a window manager runs on this X server";
    x->rootNames(x->goneWindow());
    expectFullScreenAndBack();
}

TEST_F(SdlWindowTest, ARunningManagerIsLeftToMakeTheWindowFullScreen) {
    if (!x->managerRuns()) GTEST_SKIP() << "no window manager runs on this X server";
    SDL_Window* window = nullptr;
    openWindow(true, window);
    if (IsSkipped()) return;
    ASSERT_TRUE(window);
    EXPECT_TRUE(platform::system::windowManagerPresent(window));
    bool managed = false;
    for (int frame = 0; frame < 300 && !managed; ++frame) {
        Application::runFrame();
        managed = x->managerMadeFullScreen(xWindow(window));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(managed) << "the window manager never made the window full screen";
}

// What the root window names, and whether that is a manager that runs.
struct RootCase {
    const char* name;
    enum Named { Nothing, GoneWindow, WindowNamingItself, WindowNamingNothing, WindowNamingTheRoot } named;
    bool present;
};

const RootCase rootCases[] = {
    {"nothing", RootCase::Nothing, false},
    {"a window that is gone", RootCase::GoneWindow, false},
    {"a window that names itself", RootCase::WindowNamingItself, true},
    {"a window that names nothing", RootCase::WindowNamingNothing, false},
    {"a window that names another", RootCase::WindowNamingTheRoot, false},
};

int xErrorsSeen = 0;
int countXError(Display*, XErrorEvent*) {
    ++xErrorsSeen;
    return 0;
}

// The check asks the window the root names, which may be gone: the X error
// that raises is the check's own, and the program's handler is back after.
TEST_F(SdlWindowTest, AManagerIsTheOneTheRootNamesWhenItNamesItself) {
    if (x->managerRuns()) GTEST_SKIP() << "a window manager runs on this X server";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "SDL runs on the video driver " << (driver ? driver : "(none)") << ", not on X";
    }
    SDL_Window* window = SDL_CreateWindow("check", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    for (const RootCase& c : rootCases) {
        switch (c.named) {
            case RootCase::Nothing:
                x->rootNames(None);
                break;
            case RootCase::GoneWindow:
                x->rootNames(x->goneWindow());
                break;
            case RootCase::WindowNamingItself:
                x->rootNames(x->livingWindow(XServer::ItSelf));
                break;
            case RootCase::WindowNamingNothing:
                x->rootNames(x->livingWindow(None));
                break;
            case RootCase::WindowNamingTheRoot:
                x->rootNames(x->livingWindow(x->root()));
                break;
        }
        xErrorsSeen = 0;
        auto* programs = x->setErrorHandler()(countXError);
        EXPECT_EQ(platform::system::windowManagerPresent(window), c.present) << c.name;
        EXPECT_EQ(x->setErrorHandler()(programs), countXError) << c.name;
        EXPECT_EQ(xErrorsSeen, 0) << c.name;
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

#endif

}  // namespace sdl_window_test
