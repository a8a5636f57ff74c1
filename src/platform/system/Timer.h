#pragma once
// A repeating timer whose action runs on the main thread, from the frame
// loop's hooks, once every `interval` milliseconds of the application clock.
//
// It runs from construction until stop() (or until its last reference goes:
// the destructor stops it). A late frame fires it once, not once per missed
// period, and the next firing is counted from the due time, so the cadence
// does not drift. The action may stop the timer or drop the last reference
// to it.

#include <cstdint>
#include <functional>

#include "core/Object.h"

namespace platform::system {

class Timer : public core::Object {
public:
    // Raises core::Error when the interval is not positive.
    explicit Timer(int32_t intervalMs, std::function<void()> action = {});
    ~Timer() override;

    void setAction(std::function<void()> action) { _action = std::move(action); }
    void stop();
    bool running() const noexcept { return _running; }
    int32_t interval() const noexcept { return _intervalMs; }

private:
    static void onFrame(void* context, int32_t nowMs);

    int32_t _intervalMs;
    int32_t _dueMs;
    bool _running = false;
    std::function<void()> _action;
};

}  // namespace platform::system
