#pragma once
// The program's one window and its frame loop.
//
// A program sets its record, asks for the window with a start-up callback and
// calls run(). Each frame: the backend's events are dispatched to the stage
// (keyboard, joystick, focus, resize), the frame hooks of the platform
// services run (timers, sound, network), the stage broadcasts "enterFrame",
// the renderer draws the stage and the backend shows the frame. Everything
// runs on the main thread; every handler runs inside core::guarded.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"

namespace platform::system {

class Backend;

struct ApplicationRecord {
    std::string company;
    std::string file;
    std::string packageName;
    std::string version;
};

struct WindowAttributes {
    int32_t width = 640;
    int32_t height = 360;
    double frameRate = 60;
    uint32_t background = 0x000000;
    std::string title;
    bool hardware = true;
    bool allowShaders = true;
    bool requireShaders = false;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    bool borderless = false;
    bool antialiasing = false;
    bool depthBuffer = false;
    bool stencilBuffer = false;
};

// A per-frame hook of a platform service: a function pointer and its context,
// run at the start of every frame before "enterFrame".
struct FrameHook {
    void (*run)(void* context, int32_t nowMs);
    void* context;
};

class Application {
public:
    static void setRecord(ApplicationRecord record);
    static const ApplicationRecord& record();

    // Chooses the backend before createWindow (the program's command line
    // chooses the headless one this way). Without a choice, the headless
    // backend is used when ZV_HEADLESS is set in the environment, the SDL
    // backend otherwise; the arguments are never looked at for it.
    static void useBackend(std::unique_ptr<Backend> backend);
    static Backend* backend();

    // Opens the window; `onReady` runs once, on the main thread, when the
    // stage exists. Raises core::Error, with the backend's reason as its
    // message, when no window can be had.
    static void createWindow(const WindowAttributes& attributes, std::function<void()> onReady);

    // The stage, and the root container (the stage's first child, made with
    // the window), or null before createWindow.
    static display::Stage* stage();
    static display::DisplayObjectContainer* root();
    static display::Renderer& renderer();

    // Runs frames until quit() or the backend's window closes; answers the
    // process exit code.
    static int run();
    // Runs exactly one frame (tests and the headless driver).
    static void runFrame();
    static void quit();
    static bool quitting();

    static void addFrameHook(FrameHook hook);
    static void removeFrameHook(FrameHook hook);

    // The command-line arguments (without the program name).
    static void setArguments(std::vector<std::string> args);
    static const std::vector<std::string>& arguments();

    // The name the program was started by. The lines the platform writes
    // about the program's own set-up (its window, its sound and game
    // devices) begin with it, as every line of the program's entry does, so
    // that the person who started it reads them in one voice. Empty until
    // the entry sets it; kept by shutdown.
    static void setProgramName(std::string name);
    static const std::string& programName();
    // Traces `line` as such a line: after the program's name and ": ".
    static void traceAsProgram(std::string_view line);

    // Drops the window, stage, hooks and backend (tests start fresh).
    static void shutdown();
};

// Milliseconds since the program started, from the backend's clock; never
// decreases.
int32_t getTimer();

}  // namespace platform::system
