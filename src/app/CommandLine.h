#pragma once
// The program's command line: what a person may type after the program's
// name, read strictly so that a mistyped option or number stops the program
// with a message instead of being ignored.
//
// Options (either "--name VALUE" or "--name=VALUE" for those with a value):
//   --headless          no window and no audio device
//   --frames N          quit after N frames (also ZV_FRAMES=N; the option wins)
//   --screenshot FILE   save the last frame as a PNG when the program ends
//   -livereload         read the asset manifest again when it changes
//   --help, -h          print the usage and exit
//   --version           print the version and exit

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LaunchOptions {
    bool headless = false;
    bool liveReload = false;
    std::optional<int32_t> frames;
    // Empty when no screenshot was asked for.
    std::string screenshot;
};

// What parsing decided: run with the options, or stop at once with an exit
// code after printing `out` (to standard output) and `err` (to standard
// error).
struct CommandLineResult {
    LaunchOptions options;
    bool run = true;
    int exitCode = 0;
    std::string out;
    std::string err;
};

class CommandLine {
public:
    CommandLine() = delete;

    // `args` without the program's name; `framesVariable` is ZV_FRAMES's
    // value, or null when it is not set. `program` names the program in the
    // usage text. A usage error (unknown option, bad value) stops with exit
    // code 2; --help and --version stop with 0.
    static CommandLineResult parse(const std::vector<std::string>& args, const char* framesVariable,
                                   std::string_view program, std::string_view version);

    static std::string usage(std::string_view program);

    // A positive decimal frame count that fits in 32 bits, digits only; none
    // otherwise.
    static std::optional<int32_t> parseFrameCount(std::string_view text);

    // Why a screenshot cannot be saved under `path`, or an empty text when it
    // can: the path must name a new file or an existing regular file (never
    // a device, a folder or a symbolic link, which the rename that saves it
    // would replace) in a folder the program may write in.
    static std::string screenshotPathProblem(const std::string& path);
};
