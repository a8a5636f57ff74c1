// The program as a player starts it: a new process of the release program,
// headless, that draws its first frame and ends. The time covers loading
// the program, the statics, the window, the assets and the first state,
// the first frame drawn into the 640 x 360 picture, and the way out (the
// state destroyed, the platform shut down), so the time to the first frame
// is below it. On a busy machine the time waits for a core as well: the
// program's own processor time (user and system) is reported beside it.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

extern char** environ;

namespace start_up_bench {

// The program's environment with a headless window, no sound device and
// a local store of its own.
std::vector<std::string> headlessEnvironment(const std::filesystem::path& store) {
    std::vector<std::string> list;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("XDG_DATA_HOME=", 0) == 0 || entry.rfind("ZV_", 0) == 0 || entry.rfind("SDL_", 0) == 0)
            continue;
        list.push_back(entry);
    }
    list.push_back("ZV_HEADLESS=1");
    list.push_back("SDL_VIDEODRIVER=dummy");
    list.push_back("SDL_AUDIODRIVER=dummy");
    list.push_back("XDG_DATA_HOME=" + store.string());
    return list;
}

void BM_ProgramStartToFirstFrame(benchmark::State& state) {
    const testsupport::TemporaryFolder store("zv-bench-start-up");
    std::vector<std::string> env = headlessEnvironment(store.path());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = ZV_PROGRAM;
    std::string frames = "--frames=1";
    char* argv[] = {program.data(), frames.data(), nullptr};
    double cpuSeconds = 0;
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("the program could not be started");
            break;
        }
        int status = 0;
        struct rusage used {};
        wait4(child, &status, 0, &used);
        cpuSeconds += static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                      static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
    }
    state.counters["program CPU ms"] =
        benchmark::Counter(cpuSeconds * 1000 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_ProgramStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace start_up_bench
