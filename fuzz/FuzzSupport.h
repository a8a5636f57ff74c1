#pragma once
// What every fuzz target shares: the trace is silenced (bad input is
// expected to be told on it, thousands of times a second), a check that
// fails aborts so that libFuzzer keeps the input, and a scratch folder for
// the targets that must put files on disk.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/Trace.h"

namespace fuzzsupport {

inline void quietTrace() {
    static const bool once = [] {
        core::setTraceOutput([](std::string_view) {});
        return true;
    }();
    (void)once;
}

// An invariant of the code under test that the input broke.
[[noreturn]] inline void broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

namespace detail {

// In the child between fork and exec: `fd` as `target`, open across the exec.
inline bool keepAs(int fd, int target) {
    if (fd == target) return ::fcntl(fd, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

// A new folder in `parent` named `prefix` and six characters no other folder
// there has, removed once this process has ended, by whatever way. A shell
// makes it and removes it: it answers the folder's name, then waits for the
// end of a pipe whose writing end only this process holds (closed on exec,
// so no program it starts keeps it), which the system closes however the
// process goes, an _Exit or a SIGKILL included. Made by the shell, the
// folder never exists without its watcher, whenever the process is killed.
// The shell leaves the process group and ignores the terminal's signals, so
// that a Ctrl+C that ends the run does not end it first. Only calls that are
// safe between fork and exec run in the child: libFuzzer may have started
// its threads by the time a target asks for its folder. Empty when no
// folder could be made.
inline std::string folderRemovedAtTheEnd(const std::string& parent, const std::string& prefix) {
    int watch[2], reply[2];
    if (::pipe2(watch, O_CLOEXEC) != 0 || ::pipe2(reply, O_CLOEXEC) != 0) broken("no pipe for the scratch folder");
    static constexpr const char* kScript =
        "folder=$(mktemp -d \"$1/$2-XXXXXX\") || exit 1\n"
        "echo \"$folder\" >&3\n"
        "exec 3>&-\n"
        "cat >/dev/null\n"
        "rm -rf -- \"$folder\"\n";
    const char* const argv[] = {"/bin/sh", "-c", kScript, "zv-fuzz-scratch", parent.c_str(), prefix.c_str(), nullptr};
    const pid_t pid = ::fork();
    if (pid < 0) broken("no watcher for the scratch folder");
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int terminalSignal : {SIGINT, SIGQUIT, SIGHUP}) ::signal(terminalSignal, SIG_IGN);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || !keepAs(watch[0], 0) || !keepAs(reply[1], 3) || !keepAs(null, 1) || !keepAs(null, 2))
            ::_exit(127);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(watch[0]);
    ::close(reply[1]);
    // watch[1] stays open for the life of the process: its end is the sign.
    std::string folder;
    char c = 0;
    while (true) {
        const ssize_t n = ::read(reply[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        folder += c;
    }
    ::close(reply[0]);
    return folder;
}

}  // namespace detail

// The folder of this run of the target for the files it writes: made on
// first use in the system's temporary folder ($TMPDIR, else /tmp) as
// "zv-fuzz-NAME-" and six characters no other run has, and removed with
// what it holds when the process ends. A normal end removes it at once; a
// run that libFuzzer or the sanitizer ends (a finding, a timeout, a memory
// limit, an interrupt: each an _Exit from their handlers, which runs no exit
// handler) leaves it to its watcher, which removes it a moment later.
inline const std::string& scratchFolder(const char* name) {
    // Never destroyed: the exit handler reads it after the statics made
    // later than itself are gone.
    static const std::string* const folder = [name] {
        std::error_code unknown;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(unknown);
        if (unknown) broken("no temporary folder ($TMPDIR names none)");
        auto* made = new std::string(detail::folderRemovedAtTheEnd(temporary.string(), "zv-fuzz-" + std::string(name)));
        if (made->empty()) broken("cannot make a scratch folder in the temporary folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

}  // namespace fuzzsupport
