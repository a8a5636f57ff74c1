// The process entry: every class's static set-up has run by now (the
// engine's registry and its front ends exist). The command line is read
// first (CommandLine says what it takes); then ApplicationMain opens the
// window and builds the game, and the frame loop runs until the window
// closes or the frame limit is reached.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/CommandLine.h"
#include "core/Error.h"
#include "platform/display/PngCodec.h"
#include "platform/system/Application.h"

namespace {

using platform::system::Application;

struct FrameLimit {
    int32_t remaining;
};

void countFrame(void* context, int32_t) {
    auto* limit = static_cast<FrameLimit*>(context);
    // The frame that brings the count to zero still runs to the end.
    if (--limit->remaining <= 0) Application::quit();
}

// Saves the last frame; false after a message on stderr.
bool saveScreenshot(const std::string& path) {
    // The path was checked before the run; it is looked at again because the
    // run may have been long.
    const std::string problem = CommandLine::screenshotPathProblem(path);
    if (!problem.empty()) {
        std::fprintf(stderr, "could not save the screenshot: %s\n", problem.c_str());
        return false;
    }
    const auto& frame = Application::renderer().frame();
    if (!frame || !platform::display::PngCodec::save(*frame, path)) {
        std::fprintf(stderr, "could not save the screenshot to %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program =
        argc > 0 && argv[0] && *argv[0] ? std::filesystem::path(argv[0]).filename().string() : "zorpvroktz";
    const CommandLineResult command =
        CommandLine::parse(args, std::getenv("ZV_FRAMES"), program, ApplicationMain::record().version);
    if (!command.out.empty()) std::fputs(command.out.c_str(), stdout);
    if (!command.err.empty()) std::fputs(command.err.c_str(), stderr);
    if (!command.run) return command.exitCode;
    const LaunchOptions& options = command.options;
    Application::setArguments(args);

    try {
        ApplicationMain::main();
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    FrameLimit limit{options.frames.value_or(0)};
    if (options.frames) Application::addFrameHook({&countFrame, &limit});

    int result = Application::run();
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) result = result ? result : 1;
    Application::shutdown();
    return result;
}
