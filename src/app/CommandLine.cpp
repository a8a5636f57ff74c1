/*
 * Turns the arguments into a CommandLineResult and leaves the printing and exiting to the caller.
 * parse walks the arguments once from left to right, and the first mistake, --help or --version
 * ends the walk. Only after the whole walk does it fall back to the frame count from the
 * environment and test the screenshot path against the file system.
 */
#include "app/CommandLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

// The option names that take a value; "--name=VALUE" is the same as
// "--name VALUE".
bool takesValue(std::string_view name) { return name == "--frames" || name == "--screenshot"; }

// A symbolic link can be told apart only because the caller fills the mode with lstat; stat would
// report the link's target instead.
std::string kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string CommandLine::usage(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [options]\n";
    text +=
        "\n"
        "Options:\n"
        "  --headless          run without a window or audio device (also ZV_HEADLESS=1)\n"
        "  --frames N          quit after N frames (also ZV_FRAMES=N)\n"
        "  --screenshot FILE   save the last frame as a PNG file when the program ends\n"
        "  -livereload         read the asset manifest again whenever it changes\n"
        "  --help, -h          print this help and exit\n"
        "  --version           print the version and exit\n";
    return text;
}

// Leading zeros are accepted ("007" gives 7), while signs, spaces and "0" are refused.
std::optional<int32_t> CommandLine::parseFrameCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        // Testing after each digit keeps n at 2147483647 or less, so the next step reaches at most
        // 21474836479 and cannot overflow 64 bits, however long the text is.
        if (n > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    if (n <= 0) return std::nullopt;
    return static_cast<int32_t>(n);
}

// Checks the target first and its folder second, and returns the first problem found. Nothing is
// created or opened, so the answer holds only for the moment of the call.
std::string CommandLine::screenshotPathProblem(const std::string& path) {
    if (path.empty()) return "--screenshot needs a file name";
    const std::filesystem::path file(path);
    // A path that ends in a slash, such as "shots/", has no file name part.
    if (!file.has_filename()) return "--screenshot: \"" + path + "\" names a folder, not a file";
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return "--screenshot: \"" + path + "\" is " + kindOf(info.st_mode) +
                   "; name a new file or an existing regular file";
    } else if (errno != ENOENT) {
        // ENOENT passes here: either the file is new, which is fine, or its folder is missing,
        // which the stat below reports.
        return "--screenshot: cannot examine \"" + path + "\": " + std::strerror(errno);
    }
    // The picture goes to a temporary file beside the target, then replaces
    // it: the folder must take new files.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    // Here stat follows links, so a folder reached through a symbolic link is accepted, unlike a
    // linked target file.
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return "--screenshot: no folder \"" + folder + "\": " + std::strerror(errno);
    if (!S_ISDIR(folderInfo.st_mode)) return "--screenshot: \"" + folder + "\" is not a folder";
    // Making a new entry in a folder takes both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "--screenshot: cannot write in the folder \"" + folder + "\": " + std::strerror(errno);
    return std::string();
}

// Because the walk stops at the first decisive argument, "--help --bogus" prints the usage with
// exit code 0, while "--bogus --help" is a usage error with code 2. A repeated option keeps its
// last value.
CommandLineResult CommandLine::parse(const std::vector<std::string>& args, const char* framesVariable,
                                     std::string_view program, std::string_view version) {
    CommandLineResult result;
    // Fills the shared result and returns a copy of it, so each failing branch can leave parse in
    // one statement.
    auto usageError = [&](const std::string& message) {
        result.run = false;
        result.exitCode = 2;
        result.err = std::string(program) + ": " + message + "\n" + usage(program);
        return result;
    };

    bool screenshotGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only names with two dashes are split, at the first equals sign: "--screenshot=a=b.png"
        // gives the value "a=b.png", while "-livereload=1" stays whole and ends as an unknown
        // option.
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            if (!takesValue(name)) return usageError("option " + name + " takes no value");
        } else if (takesValue(name)) {
            if (i + 1 >= args.size()) return usageError("option " + name + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--frames
            // --headless" fails on the number "--headless".
            value = args[++i];
        }

        if (name == "--help" || name == "-h") {
            result.run = false;
            result.out = usage(program);
            return result;
        }
        if (name == "--version") {
            result.run = false;
            result.out = std::string(program) + " " + std::string(version) + "\n";
            return result;
        }
        if (name == "--headless") {
            result.options.headless = true;
        } else if (name == "-livereload") {
            result.options.liveReload = true;
        } else if (name == "--frames") {
            // Reading *value is valid here: both branches above set it for a name that takes a
            // value, or return.
            result.options.frames = parseFrameCount(*value);
            if (!result.options.frames)
                return usageError("--frames needs a positive whole number of frames (at most 2147483647), not \"" +
                                  *value + "\"");
        } else if (name == "--screenshot") {
            // Reached by "--screenshot=" as well as by an empty argument after the name.
            if (value->empty()) return usageError("--screenshot needs a file name");
            result.options.screenshot = *value;
            screenshotGiven = true;
        } else if (!name.empty() && name[0] == '-') {
            return usageError("unknown option " + name);
        } else {
            return usageError("unexpected argument \"" + name + "\"");
        }
    }
    // The variable is looked at only after the options: --help and --version
    // answer whatever it holds, and a valid --frames makes it irrelevant.
    if (!result.options.frames && framesVariable && *framesVariable) {
        result.options.frames = parseFrameCount(framesVariable);
        if (!result.options.frames)
            return usageError("ZV_FRAMES must be a positive whole number of frames, not \"" +
                              std::string(framesVariable) + "\"");
    }
    // Checked before the run, so that a long unattended run does not end
    // without its picture.
    if (screenshotGiven) {
        // The usage text is left out of this message, since the options themselves were well
        // formed.
        const std::string problem = screenshotPathProblem(result.options.screenshot);
        if (!problem.empty()) {
            result.run = false;
            result.exitCode = 2;
            result.err = std::string(program) + ": " + problem + "\n";
        }
    }
    return result;
}
