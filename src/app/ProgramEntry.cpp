// The process entry: every class's static set-up has run by now (the
// engine's registry and its front ends exist); ApplicationMain opens the
// window and builds the game, and the frame loop runs until the window
// closes.
//
// Options for running the program unattended (tests, headless machines):
//   --headless          no window, a clock that advances one frame per frame
//   --frames N          quit after N frames (also ZV_FRAMES=N)
//   --screenshot FILE   save the last frame as a PNG when the program ends

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "core/Error.h"
#include "core/Number.h"
#include "platform/display/PngCodec.h"
#include "platform/system/Application.h"

namespace {

using platform::system::Application;

struct LaunchOptions {
    std::optional<int32_t> frames;
    std::string screenshot;
};

std::optional<int32_t> parseFrameCount(const std::string& text) {
    bool ok = false;
    const int32_t n = core::parseInt(text, &ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

// Answers false (after a message) for options it cannot use.
bool parseOptions(const std::vector<std::string>& args, LaunchOptions& options) {
    if (const char* env = std::getenv("ZV_FRAMES"); env && *env) {
        options.frames = parseFrameCount(env);
        if (!options.frames) {
            std::fprintf(stderr, "ZV_FRAMES must be a positive number of frames, not \"%s\"\n", env);
            return false;
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--frames") {
            options.frames = hasValue ? parseFrameCount(args[++i]) : std::nullopt;
            if (!options.frames) {
                std::fprintf(stderr, "--frames needs a positive number of frames\n");
                return false;
            }
        } else if (a == "--screenshot") {
            if (!hasValue) {
                std::fprintf(stderr, "--screenshot needs a file name\n");
                return false;
            }
            options.screenshot = args[++i];
        }
    }
    return true;
}

struct FrameLimit {
    int32_t remaining;
};

void countFrame(void* context, int32_t) {
    auto* limit = static_cast<FrameLimit*>(context);
    // The frame that brings the count to zero still runs to the end.
    if (--limit->remaining <= 0) Application::quit();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    LaunchOptions options;
    if (!parseOptions(args, options)) return 2;
    Application::setArguments(args);

    try {
        ApplicationMain::main();
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    FrameLimit limit{options.frames.value_or(0)};
    if (options.frames) Application::addFrameHook({&countFrame, &limit});

    const int code = Application::run();
    int result = code;
    if (!options.screenshot.empty()) {
        const auto& frame = Application::renderer().frame();
        if (!frame || !platform::display::PngCodec::save(*frame, options.screenshot)) {
            std::fprintf(stderr, "could not save the screenshot to %s\n", options.screenshot.c_str());
            result = result ? result : 1;
        }
    }
    Application::shutdown();
    return result;
}
