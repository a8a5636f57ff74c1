#include "platform/system/ProcessClock.h"

#include <chrono>

namespace platform::system {

namespace {
// Taken while the program loads, so "since start" means since the process began.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
}  // namespace

uint64_t processMilliseconds() noexcept {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - processStart).count());
}

}  // namespace platform::system
