#pragma once
// Milliseconds since the program started, from the monotonic clock: the time
// base of the window's clock and of everything that runs before the window.

#include <cstdint>

namespace platform::system {

uint64_t processMilliseconds() noexcept;

}  // namespace platform::system
