#pragma once
// Counts game time and calls a function each time a period runs out: once, a
// fixed number of times, or for ever (loops 0).
//
// Timers do not advance themselves: the timer manager (OrbTimer::manager, set
// by the plugin front end) advances every started timer once per update step
// by OrbG::elapsed, so game time follows the time scale and stops while the
// game loop does. A started timer registers itself with the manager, which
// holds it until it finishes, is cancelled or the state switches.

#include <cstdint>
#include <optional>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/FunctionValue.h"

namespace orb::plugin {
class TimerManager;
}

namespace orb::util {

class OrbTimer : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbTimer)
public:
    using Completion = FunctionValue<void(OrbTimer*)>;

    // With a period the timer starts at once; without one it stays idle.
    explicit OrbTimer(std::optional<double> time = std::nullopt, Completion complete = nullptr, int32_t loops = 1);

    // Seconds of one period; never negative once started.
    double time = 0;
    // Periods to run; 0 runs without end.
    int32_t loops = 0;
    bool active = true;
    bool finished = false;
    Completion complete;
    double _timeCounter = 0;
    int32_t _loopsCounter = 0;
    bool _inManager = false;

    static core::Ref<plugin::TimerManager> manager;

    // Drops the completion function; a running timer keeps counting.
    void destroy() override;
    // Registers with the manager and counts from zero; negative values are
    // taken by their size.
    virtual OrbTimer& start(double time = 1, Completion complete = nullptr, int32_t loops = 1);
    // Starts again with the new period, or the old one when none (or a
    // negative one) is given.
    virtual OrbTimer& reset(double newTime = -1);
    virtual void cancel();
    // One step of counting: may complete several periods in one call.
    virtual void update();
    virtual double get_timeLeft() const { return time - _timeCounter; }
    virtual double get_elapsedTime() const { return _timeCounter; }
    virtual int32_t get_loopsLeft() const { return loops - _loopsCounter; }
    virtual int32_t get_elapsedLoops() const { return _loopsCounter; }
    // The share of the current period.
    virtual double get_progress() const { return time > 0 ? _timeCounter / time : 0; }
};

}  // namespace orb::util
