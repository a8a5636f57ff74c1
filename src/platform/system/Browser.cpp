/*
 * Hands a checked web address to xdg-open in a process of its own, or to a replacement launcher
 * when one is set. Each started process is remembered by its pid, and a frame hook polls those
 * pids without blocking until none is left. The launcher and the pid list are shared without a
 * lock, so calls belong on the thread that runs the frame hooks.
 */
#include "platform/system/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "core/Trace.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/net/URLRequest.h"
#include "platform/system/Application.h"

extern char** environ;

namespace platform::system {

namespace {

Browser::Launcher& customLauncher() {
    static Browser::Launcher launcher;
    return launcher;
}

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

// Collects the opener processes that have finished, so none is left behind
// as a zombie.
void reapChildren() {
    auto& pids = children();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        // Zero means still running. A finished process or a failed call drops the pid, and i stays
        // put because the next entry slides into its place.
        const pid_t r = ::waitpid(pids[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void reapHook(void*, int32_t) {
    reapChildren();
    if (children().empty()) Application::removeFrameHook({&reapHook, nullptr});
}

bool spawnProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno. Success means only that the
    // opener started; its exit status is not looked at.
    const int error = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        core::trace("could not start " + args[0] + ": " + std::strerror(error));
        return false;
    }
    children().push_back(pid);
    Application::addFrameHook({&reapHook, nullptr});
    return true;
}

// The address as it may appear on a trace line: control characters would
// let outside data forge lines of their own.
std::string printable(const std::string& url) {
    std::string out = url;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

}  // namespace

bool Browser::acceptable(const std::string& url) {
    const size_t rest = net::httpSchemeLength(url);
    if (rest == 0) return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    // Unsigned, so bytes from 0x80 up do not turn negative and get refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool Browser::openUrl(const std::string& url, const std::string&) {
    if (!acceptable(url)) {
        core::trace("refused to open \"" + printable(url) + "\": only http and https addresses with a host are opened");
        return false;
    }
    // Tested before the launcher is read, so a headless run does not call a replacement either.
    if (dynamic_cast<HeadlessBackend*>(Application::backend())) {
        core::trace("not opening " + url + " in a headless run");
        return false;
    }
    reapChildren();
    const std::vector<std::string> argv{"xdg-open", url};
    // A copy runs: the launcher may replace itself.
    const Launcher launcher = customLauncher();
    return launcher ? launcher(argv) : spawnProcess(argv);
}

void Browser::setLauncher(Launcher launcher) { customLauncher() = std::move(launcher); }

}  // namespace platform::system
