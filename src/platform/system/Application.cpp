#include "platform/system/Application.h"

#include <algorithm>
#include <cstdlib>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/display/Sprite.h"
#include "platform/system/Backend.h"
#include "platform/system/ProcessClock.h"

namespace platform::system {

namespace {

struct AppState {
    ApplicationRecord record;
    std::vector<std::string> arguments;
    std::string programName;
    std::unique_ptr<Backend> backend;
    core::Ref<display::Stage> stage;
    core::Ref<display::DisplayObjectContainer> root;
    display::Renderer renderer;
    std::vector<FrameHook> hooks;
    // Index of the hook running now, or -1 outside the hook pass; a hook that
    // removes itself (or an earlier one) during the pass moves it back so no
    // hook is skipped.
    std::ptrdiff_t hookCursor = -1;
    bool quitting = false;
    bool fullScreenShown = false;
    uint64_t lastTimer = 0;

    // A run ends through shutdown(). Reaching here with a backend means the
    // process is exiting from inside a frame (a library called exit, as the
    // X library does when the display goes away): closing the window would
    // call into that library again, which may never return, so the backend
    // is left to the operating system (still reachable, so not a leak).
    ~AppState() { backendLeftAtExit = backend.release(); }
    static inline Backend* backendLeftAtExit = nullptr;
};

AppState& app() {
    static AppState state;
    return state;
}

bool headlessRequested() {
    const char* env = std::getenv("ZV_HEADLESS");
    return env && *env;
}

bool sameHook(const FrameHook& a, const FrameHook& b) { return a.run == b.run && a.context == b.context; }

void runHooks(int32_t nowMs) {
    AppState& s = app();
    // The length is read again after every hook so that hooks added during
    // the pass run in it too.
    for (s.hookCursor = 0; s.hookCursor < static_cast<std::ptrdiff_t>(s.hooks.size()); ++s.hookCursor) {
        FrameHook hook = s.hooks[static_cast<size_t>(s.hookCursor)];
        core::guarded("frame hook", [&] { hook.run(hook.context, nowMs); });
    }
    s.hookCursor = -1;
}

}  // namespace

void Application::setRecord(ApplicationRecord record) { app().record = std::move(record); }
const ApplicationRecord& Application::record() { return app().record; }

void Application::useBackend(std::unique_ptr<Backend> backend) {
    AppState& s = app();
    if (s.stage) throw core::Error("Application::useBackend must be called before createWindow");
    s.backend = std::move(backend);
    // A new clock starts its own count.
    s.lastTimer = 0;
}

Backend* Application::backend() { return app().backend.get(); }

void Application::createWindow(const WindowAttributes& attributes, std::function<void()> onReady) {
    AppState& s = app();
    if (s.stage) throw core::Error("Application::createWindow: the window is already open");
    if (!s.backend) {
        if (headlessRequested())
            s.backend = std::make_unique<HeadlessBackend>();
        else
            s.backend = std::make_unique<SdlBackend>();
        s.lastTimer = 0;
    }
    if (const std::string problem = s.backend->openWindow(attributes); !problem.empty()) {
        s.backend.reset();
        throw core::Error(problem);
    }
    s.quitting = false;
    s.stage = core::make<display::Stage>(attributes.width, attributes.height, attributes.background);
    s.stage->set_frameRate(attributes.frameRate);
    if (attributes.fullscreen) s.stage->set_displayState(display::StageDisplayState::FULL_SCREEN_INTERACTIVE);
    // The backend opened the window in the requested state already.
    s.fullScreenShown = attributes.fullscreen;
    s.root = core::make<display::Sprite>();
    s.stage->addChild(s.root);
    if (onReady) core::guarded("start-up callback", onReady);
}

display::Stage* Application::stage() { return app().stage.get(); }
display::DisplayObjectContainer* Application::root() { return app().root.get(); }
display::Renderer& Application::renderer() { return app().renderer; }

void Application::runFrame() {
    AppState& s = app();
    if (!s.stage || !s.backend) throw core::Error("Application::runFrame: call createWindow first");
    // Keeps the stage alive through the frame even if a handler shuts down.
    core::Ref<display::Stage> stage = s.stage;
    Backend& backend = *s.backend;

    const bool wantFullScreen = stage->wantsFullScreen();
    if (wantFullScreen != s.fullScreenShown) {
        s.fullScreenShown = wantFullScreen;
        core::guarded("display state", [&] { backend.setFullScreen(wantFullScreen); });
    }

    bool open = true;
    core::guarded("device events", [&] { open = backend.pumpEvents(*stage); });
    if (!open) s.quitting = true;

    runHooks(getTimer());
    core::guarded("enterFrame", [&] { stage->broadcastEnterFrame(); });
    // A handler may have shut the application down during the frame.
    if (!s.backend) return;
    core::guarded("render", [&] {
        const display::BitmapData& frame = s.renderer.renderStage(*stage);
        s.backend->present(frame, *stage);
    });
}

int Application::run() {
    AppState& s = app();
    if (!s.stage || !s.backend) throw core::Error("Application::run: call createWindow first");
    while (!s.quitting) {
        runFrame();
        if (s.quitting || !s.backend || !s.stage) break;
        s.backend->waitForNextFrame(s.stage->get_frameRate());
    }
    if (s.backend) s.backend->close();
    return 0;
}

void Application::quit() { app().quitting = true; }
bool Application::quitting() { return app().quitting; }

void Application::addFrameHook(FrameHook hook) {
    if (!hook.run) throw core::Error("Application::addFrameHook: the hook has no function");
    AppState& s = app();
    for (const FrameHook& h : s.hooks)
        if (sameHook(h, hook)) return;
    s.hooks.push_back(hook);
}

void Application::removeFrameHook(FrameHook hook) {
    AppState& s = app();
    for (size_t i = 0; i < s.hooks.size(); ++i) {
        if (!sameHook(s.hooks[i], hook)) continue;
        s.hooks.erase(s.hooks.begin() + static_cast<std::ptrdiff_t>(i));
        if (s.hookCursor >= static_cast<std::ptrdiff_t>(i)) --s.hookCursor;
        return;
    }
}

void Application::setArguments(std::vector<std::string> args) { app().arguments = std::move(args); }
const std::vector<std::string>& Application::arguments() { return app().arguments; }

void Application::setProgramName(std::string name) { app().programName = std::move(name); }
const std::string& Application::programName() { return app().programName; }

void Application::traceAsProgram(std::string_view line) {
    const std::string& name = app().programName;
    if (name.empty())
        core::trace(line);
    else
        core::trace(name + ": " + std::string(line));
}

void Application::shutdown() {
    AppState& s = app();
    if (s.backend) s.backend->close();
    if (s.stage) s.stage->removeChildren();
    s.root = nullptr;
    s.stage = nullptr;
    s.renderer = display::Renderer();
    s.hooks.clear();
    s.hookCursor = -1;
    s.backend.reset();
    s.quitting = false;
    s.fullScreenShown = false;
    s.lastTimer = 0;
}

int32_t getTimer() {
    AppState& s = app();
    const uint64_t now = s.backend ? s.backend->nowMs() : processMilliseconds();
    // Backends promise a clock that never decreases; the guard keeps the
    // promise to callers even for one that slips.
    s.lastTimer = std::max(s.lastTimer, now);
    // The low 32 bits: differences taken with wrapping arithmetic stay right
    // when the count passes 2^31 ms, after about 24.8 days.
    return static_cast<int32_t>(static_cast<uint32_t>(s.lastTimer));
}

}  // namespace platform::system
