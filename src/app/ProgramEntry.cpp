// The process entry: every class's static set-up has run by now (the
// engine's registry and its front ends exist). The command line is read
// first (CommandLine says what it takes); then ApplicationMain opens the
// window and builds the game, and the frame loop runs until the window
// closes, the frame limit is reached or the process is asked to stop
// (SIGINT, SIGTERM), which ends the run as closing the window does.
//
// The game's files (the manifest and the assets folder) are read from the
// program's own folder, so the program runs the same from any working
// folder.

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/CommandLine.h"
#include "core/Error.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/PngCodec.h"
#include "platform/system/Application.h"
#include "platform/system/FileSystem.h"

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

// Set by the signal handler, read by a frame hook: a handler may do little
// more than store a flag.
volatile sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void stopOnRequest(void*, int32_t) {
    if (stopRequested) Application::quit();
}

// The run ends at the end of the frame in which the signal is seen: the
// frame loop stops, the screenshot is saved and the program ends with 0.
// SA_RESETHAND gives a second signal its usual effect, so a run that does
// not stop can still be ended at once.
void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = &requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
    Application::addFrameHook({&stopOnRequest, nullptr});
}

// The folder with the game's files: the program's own, or the working
// folder where the system does not tell the program's.
std::string gameFolder() {
    return platform::system::FileSystem::programFolder().value_or(platform::system::FileSystem::fullPath("."));
}

// What is missing of the game's files in `folder`, or an empty text.
std::string missingGameFiles(const std::string& folder) {
    std::error_code error;
    const bool manifest = std::filesystem::is_regular_file(std::filesystem::path(folder) / "manifest", error);
    const bool assets = std::filesystem::is_directory(std::filesystem::path(folder) / "assets", error);
    if (manifest && assets) return std::string();
    return std::string(!manifest && !assets ? "the file \"manifest\" and the folder \"assets\" are"
                       : !manifest          ? "the file \"manifest\" is"
                                            : "the folder \"assets\" is") +
           " missing from " + folder + ", the program's folder, where the build puts them";
}

// Saves the last frame; false after a message on stderr.
bool saveScreenshot(const std::string& path) {
    // The path was checked before the run; it is looked at again because the
    // run may have been long.
    const std::string problem = CommandLine::screenshotPathProblem(path);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: could not save the screenshot: %s\n", Application::programName().c_str(),
                     problem.c_str());
        return false;
    }
    const auto& frame = Application::renderer().frame();
    if (!frame || !platform::display::PngCodec::save(*frame, path)) {
        std::fprintf(stderr, "%s: could not save the screenshot to %s\n", Application::programName().c_str(),
                     path.c_str());
        return false;
    }
    return true;
}

// The state the run ended in goes while the engine, the physics and the
// platform are all there: a match keeps the physics world in a static, which
// would otherwise be torn down with the other statics of the program, after
// the physics' own.
void endRunningState() {
    const core::Ref<orb::OrbGame> game = orb::OrbG::game;
    if (!game || !game->_state) return;
    game->_state->destroy();
    game->_state = nullptr;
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
    // The platform's lines about the window and the devices begin with it.
    Application::setProgramName(program);
    // Only the parsed options decide: "--headless" given as the value of
    // another option (a screenshot's file name) is that option's value.
    if (options.headless) Application::useBackend(std::make_unique<platform::system::HeadlessBackend>());

    const std::string folder = gameFolder();
    if (const std::string missing = missingGameFiles(folder); !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), missing.c_str());
        return 1;
    }
    // Before the window opens: the start-up may take a while, and a signal
    // then still ends the run at its first frame.
    stopOnSignals();

    try {
        ApplicationMain::main(folder);
    } catch (const core::Error& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
    FrameLimit limit{options.frames.value_or(0)};
    if (options.frames) Application::addFrameHook({&countFrame, &limit});

    int result = Application::run();
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) result = result ? result : 1;
    endRunningState();
    Application::shutdown();
    return result;
}
