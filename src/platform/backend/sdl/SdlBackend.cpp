#include "platform/backend/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/backend/sdl/LibraryMessages.h"
#include "platform/backend/sdl/SdlKeyTranslation.h"
#include "platform/backend/sdl/SdlPads.h"
#include "platform/backend/sdl/WindowManagerCheck.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"
#include "platform/system/ProcessClock.h"
#include "platform/system/WindowLayout.h"

namespace platform::system {

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t authoredWidth = 640, authoredHeight = 360;
    // The stage size last reported, in stage pixels.
    int32_t stageWidth = 0, stageHeight = 0;
    // Full screen made by sizing the window ourselves (no window manager),
    // and the window's place and size to go back to.
    bool ownFullScreen = false;
    SDL_Rect windowedRect{};
    bool videoStarted = false;
    bool padsStarted = false;
    SdlPads pads;
    std::chrono::steady_clock::time_point nextFrame{};

    WindowLayout layout() const {
        int32_t w = 0, h = 0;
        outputSize(w, h);
        return WindowLayout::fit(w, h, authoredWidth, authoredHeight);
    }

    void setOwnFullScreen(bool fullScreen);
    void pointerToStage(int32_t windowX, int32_t windowY, double& stageX, double& stageY) const;

    void outputSize(int32_t& w, int32_t& h) const {
        int ow = 0, oh = 0;
        if (renderer && SDL_GetRendererOutputSize(renderer, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            w = ow;
            h = oh;
            return;
        }
        SDL_GetWindowSize(window, &ow, &oh);
        w = std::max(ow, 1);
        h = std::max(oh, 1);
    }
};

std::string SdlBackend::windowProblem(const VideoStart& start) {
    const std::string headlessHint = "run with --headless, or set ZV_HEADLESS=1, to run without a window";
    if (start.driverVariable && *start.driverVariable) {
        const std::string chosen = start.driverVariable;
        const std::string setting = "cannot open a window: SDL_VIDEODRIVER is set to \"" + chosen + "\", ";
        const std::string unset = "; unset SDL_VIDEODRIVER to let SDL find the display, or " + headlessHint;
        if (std::find(start.drivers.begin(), start.drivers.end(), chosen) == start.drivers.end()) {
            std::string known;
            for (const std::string& driver : start.drivers) known += (known.empty() ? "" : ", ") + driver;
            return setting + "which is no video driver SDL has (it has " + (known.empty() ? "none" : known) + ")" +
                   unset;
        }
        if (start.showsNothing)
            return setting + "a video driver that shows nothing; unset SDL_VIDEODRIVER to open a window, or " +
                   headlessHint;
        return setting + "a video driver SDL cannot start here (" + start.reason + ")" + unset;
    }
    // SDL falls back on a driver that shows nothing when the display named
    // by DISPLAY does not answer: the name is what the person can check.
    if (start.showsNothing && start.display && *start.display)
        return std::string("no display to open a window on: DISPLAY is set to \"") + start.display +
               "\", but SDL could not open that display (only SDL's \"" + start.reason +
               "\" video driver is available): " + headlessHint;
    if (start.showsNothing)
        return "no display to open a window on (only SDL's \"" + start.reason +
               "\" video driver is available): " + headlessHint;
    return "no display to open a window on (" + start.reason + "): " + headlessHint;
}

namespace {

// How SDL's video start went: its error or the driver it started on.
SdlBackend::VideoStart videoStart(std::string reason, bool showsNothing) {
    SdlBackend::VideoStart start;
    start.driverVariable = std::getenv("SDL_VIDEODRIVER");
    start.display = std::getenv("DISPLAY");
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const char* driver = SDL_GetVideoDriver(i)) start.drivers.emplace_back(driver);
    start.reason = std::move(reason);
    start.showsNothing = showsNothing;
    return start;
}

}  // namespace

SdlBackend::SdlBackend() : _impl(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() { close(); }

std::string SdlBackend::openWindow(const WindowAttributes& attributes) {
    Impl& m = *_impl;
    if (m.window) return std::string();
    LibraryMessages probeMessages(LibraryMessages::Library::Wayland);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string problem = windowProblem(videoStart(SDL_GetError(), false));
        probeMessages.finish(false);
        close();
        return problem;
    }
    m.videoStarted = true;
    // Without a display SDL may still start, on a driver that shows nothing:
    // the program would then run invisibly until killed.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        const std::string problem = windowProblem(videoStart(driver, true));
        probeMessages.finish(false);
        close();
        return problem;
    }
    probeMessages.finish(true);
    // Pads are optional: a machine without joystick support still plays.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0)
        m.padsStarted = true;
    else
        Application::traceAsProgram(std::string("joysticks and game pads are not available: ") + SDL_GetError());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");

    m.authoredWidth = attributes.width > 0 ? attributes.width : 640;
    m.authoredHeight = attributes.height > 0 ? attributes.height : 360;
    uint32_t flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.borderless) flags |= SDL_WINDOW_BORDERLESS;
    const std::string title = attributes.title.empty() ? Application::record().file : attributes.title;
    m.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.authoredWidth,
                                m.authoredHeight, flags);
    if (!m.window) {
        const std::string problem = std::string("could not open the window: ") + SDL_GetError();
        close();
        return problem;
    }
    uint32_t rendererFlags = attributes.hardware ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    if (attributes.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    m.renderer = SDL_CreateRenderer(m.window, -1, rendererFlags);
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) {
        const std::string problem = std::string("could not make a renderer for the window: ") + SDL_GetError();
        close();
        return problem;
    }
    // Asked for once the window exists, so that the window manager (or its
    // absence) can be looked at first.
    if (attributes.fullscreen) setFullScreen(true);
    // Key events only: text input would bring up an input method.
    SDL_StopTextInput();
    m.nextFrame = std::chrono::steady_clock::now();
    return std::string();
}

uint64_t SdlBackend::nowMs() { return processMilliseconds(); }

namespace {

void dispatchKey(const SDL_KeyboardEvent& e, display::Stage& stage) {
    const TranslatedKey key = translateSdlKey(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
    if (key.keyCode == 0) return;
    events::KeyboardEvent event(e.type == SDL_KEYDOWN ? events::KeyboardEvent::KEY_DOWN : events::KeyboardEvent::KEY_UP,
                                key.charCode, key.keyCode);
    event.keyLocation = key.keyLocation;
    event.shiftKey = key.shiftKey;
    event.ctrlKey = key.ctrlKey;
    event.altKey = key.altKey;
    stage.dispatchEvent(event);
}

}  // namespace

// SDL reports the pointer in window coordinates, which a high-density
// display makes smaller than the drawable's pixels.
void SdlBackend::Impl::pointerToStage(int32_t windowX, int32_t windowY, double& stageX, double& stageY) const {
    int32_t drawableW = 1, drawableH = 1;
    outputSize(drawableW, drawableH);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const double scaleX = w > 0 ? double(drawableW) / w : 1, scaleY = h > 0 ? double(drawableH) / h : 1;
    layout().drawableToStage(windowX * scaleX, windowY * scaleY, stageX, stageY);
}

bool SdlBackend::pumpEvents(display::Stage& stage) {
    Impl& m = *_impl;
    if (!m.window) return false;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    events::FocusEvent focus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED
                                                 ? events::FocusEvent::FOCUS_IN
                                                 : events::FocusEvent::FOCUS_OUT);
                    stage.dispatchEvent(focus);
                }
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) stage.pointerLeft();
                break;
            case SDL_MOUSEMOTION: {
                double x = 0, y = 0;
                m.pointerToStage(e.motion.x, e.motion.y, x, y);
                stage.pointerMoved(x, y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The display list knows one button, the main one.
                if (e.button.button != SDL_BUTTON_LEFT) break;
                double x = 0, y = 0;
                m.pointerToStage(e.button.x, e.button.y, x, y);
                stage.pointerButton(e.type == SDL_MOUSEBUTTONDOWN, x, y);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                dispatchKey(e.key, stage);
                break;
            default:
                m.pads.handle(e, stage);
                break;
        }
    }
    // The size is read every frame rather than from resize events: full-screen
    // switches and high-density displays change the drawable size without one.
    const WindowLayout layout = m.layout();
    if (layout.stageWidth != m.stageWidth || layout.stageHeight != m.stageHeight) {
        m.stageWidth = layout.stageWidth;
        m.stageHeight = layout.stageHeight;
        stage.setWindowSize(m.stageWidth, m.stageHeight);
    }
    return open;
}

void SdlBackend::present(const display::BitmapData& frame, const display::Stage& stage) {
    Impl& m = *_impl;
    if (!m.renderer) return;
    // The border round the picture has the stage's colour, so the picture's
    // own background runs on into it.
    const uint32_t border = stage.get_color();
    SDL_SetRenderDrawColor(m.renderer, Uint8(border >> 16), Uint8(border >> 8), Uint8(border), 255);
    SDL_RenderClear(m.renderer);
    const int32_t fw = frame.get_width(), fh = frame.get_height();
    if (fw > 0 && fh > 0 && frame.data()) {
        if (!m.texture || m.textureWidth != fw || m.textureHeight != fh) {
            if (m.texture) SDL_DestroyTexture(m.texture);
            // Our pixels are 0xAARRGGBB words, which is this packed format.
            m.texture = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
            m.textureWidth = m.texture ? fw : 0;
            m.textureHeight = m.texture ? fh : 0;
            if (!m.texture)
                Application::traceAsProgram(std::string("could not make the frame texture: ") + SDL_GetError());
        }
        if (m.texture && SDL_UpdateTexture(m.texture, nullptr, frame.data(), fw * 4) == 0) {
            const WindowRect place = m.layout().place(fw, fh);
            const SDL_Rect dest{place.x, place.y, place.width, place.height};
            SDL_RenderCopy(m.renderer, m.texture, nullptr, &dest);
        }
    }
    SDL_RenderPresent(m.renderer);
}

void SdlBackend::waitForNextFrame(double frameRate) {
    using namespace std::chrono;
    Impl& m = *_impl;
    const double rate = frameRate > 0 && std::isfinite(frameRate) ? frameRate : 60.0;
    const auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / rate));
    const auto now = steady_clock::now();
    m.nextFrame += period;
    // After a long stall (a slow frame, a dragged window) the schedule starts
    // again from now instead of racing to catch up.
    if (m.nextFrame < now - period || m.nextFrame > now + period) m.nextFrame = now + period;
    if (m.nextFrame > now) std::this_thread::sleep_until(m.nextFrame);
}

void SdlBackend::setFullScreen(bool fullScreen) {
    Impl& m = *_impl;
    if (!m.window) return;
    // Asked each time: a window manager may have started since.
    if (m.ownFullScreen || (fullScreen && !windowManagerPresent(m.window))) {
        m.setOwnFullScreen(fullScreen);
        return;
    }
    if (SDL_SetWindowFullscreen(m.window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Application::traceAsProgram(std::string("could not change the full-screen state: ") + SDL_GetError());
}

void SdlBackend::Impl::setOwnFullScreen(bool fullScreen) {
    if (fullScreen == ownFullScreen) return;
    if (fullScreen) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0 || display.w <= 0 ||
            display.h <= 0) {
            Application::traceAsProgram(std::string("could not find the display's size for full screen: ") +
                                        SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window, &windowedRect.x, &windowedRect.y);
        SDL_GetWindowSize(window, &windowedRect.w, &windowedRect.h);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowedRect.w, windowedRect.h);
        SDL_SetWindowPosition(window, windowedRect.x, windowedRect.y);
    }
    ownFullScreen = fullScreen;
}

void SdlBackend::close() {
    Impl& m = *_impl;
    m.pads.closeAll();
    if (m.texture) SDL_DestroyTexture(m.texture);
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    m.texture = nullptr;
    m.renderer = nullptr;
    m.window = nullptr;
    m.textureWidth = m.textureHeight = 0;
    m.stageWidth = m.stageHeight = 0;
    m.ownFullScreen = false;
    if (m.padsStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m.padsStarted = m.videoStarted = false;
    // The last user of the library also releases what it keeps for the whole
    // process (its desktop-bus connection among them).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace platform::system
