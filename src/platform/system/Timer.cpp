/*
 * Hooks itself into the frame loop and fires when the clock reaches a due time kept in wrapping
 * 32-bit arithmetic. The hook holds a plain pointer to the timer, so stop must remove it before
 * the object goes.
 */
#include "platform/system/Timer.h"

#include "core/Error.h"
#include "core/Number.h"
#include "platform/system/Application.h"

namespace platform::system {

Timer::Timer(int32_t intervalMs, std::function<void()> action)
    : _intervalMs(intervalMs), _dueMs(0), _action(std::move(action)) {
    if (intervalMs <= 0) throw core::Error("Timer: the interval must be a positive number of milliseconds");
    _dueMs = core::wrapAdd(getTimer(), intervalMs);
    Application::addFrameHook({&Timer::onFrame, this});
    _running = true;
}

Timer::~Timer() { stop(); }

void Timer::stop() {
    if (!_running) return;
    _running = false;
    Application::removeFrameHook({&Timer::onFrame, this});
}

void Timer::onFrame(void* context, int32_t nowMs) {
    auto* self = static_cast<Timer*>(context);
    // Wrapping difference: right across the clock's 32-bit wrap.
    if (core::wrapSub(nowMs, self->_dueMs) < 0) return;
    self->_dueMs = core::wrapAdd(self->_dueMs, self->_intervalMs);
    // With interval 100 and due time 1000, a frame at 1030 sets 1100; one at 1250 finds 1100
    // already past and sets 1350.
    if (core::wrapSub(nowMs, self->_dueMs) >= 0) self->_dueMs = core::wrapAdd(nowMs, self->_intervalMs);
    if (!self->_action) return;
    // The action may drop the last reference to this timer.
    core::Ref<Timer> keep(self);
    // Runs a copy, since the action may call setAction and replace itself.
    std::function<void()> action = self->_action;
    action();
}

}  // namespace platform::system
