/*
 * Spends game time in whole periods, carrying what is left over into the next update. start sets
 * the counters to zero and joins the manager, update runs the completions that have fallen due,
 * and cancel ends the run and leaves the manager. reset goes back through start.
 */
#include "orb/util/OrbTimer.h"

#include <cmath>
#include <cstdlib>

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/plugin/TimerManager.h"

namespace orb::util {

constinit core::Ref<plugin::TimerManager> OrbTimer::manager;

OrbTimer::OrbTimer(std::optional<double> period, Completion onComplete, int32_t loopCount) {
    if (period) start(*period, std::move(onComplete), loopCount);
}

void OrbTimer::destroy() { complete = nullptr; }

OrbTimer& OrbTimer::start(double period, Completion onComplete, int32_t loopCount) {
    // The flag keeps a restart from adding the timer twice. With no manager set, the timer is
    // armed but stays unregistered until a later start.
    if (manager && !_inManager) {
        manager->add(this);
        _inManager = true;
    }
    active = true;
    finished = false;
    time = std::fabs(period);
    // A count of -3 becomes 3. Plain negation of the smallest int32_t would be undefined
    // behaviour.
    loops = loopCount < 0 ? core::wrapNeg(loopCount) : loopCount;
    complete = std::move(onComplete);
    _timeCounter = 0;
    _loopsCounter = 0;
    return *this;
}

OrbTimer& OrbTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    return start(newTime, complete, loops);
}

void OrbTimer::cancel() {
    // Set even without a manager, since this also ends the loop in update.
    finished = true;
    if (manager && _inManager) {
        manager->remove(this);
        _inManager = false;
    }
}

void OrbTimer::update() {
    // A completion may drop the last reference to this timer.
    core::Ref<OrbTimer> keep(this);
    _timeCounter += OrbG::elapsed;
    // Read afresh after every call: a completion may stop, restart or reset.
    // A period of 0 never completes (a completion that resets its timer to 0
    // would otherwise spin here for ever).
    while (time > 0 && _timeCounter >= time && active && !finished) {
        // Subtracting keeps the remainder: with period 0.5 and 1.2 counted, two completions run
        // and 0.2 stays.
        _timeCounter -= time;
        ++_loopsCounter;
        if (complete) complete(this);
        // Tested after the completion, so one that calls reset has already zeroed the count and a
        // timer with loops 1 carries on.
        if (loops > 0 && _loopsCounter >= loops) cancel();
    }
}

CORE_DEFINE_CLASS(OrbTimer, "orb.util.OrbTimer", core::Object, [](core::ClassInfo& c) {
    c.field("time", &OrbTimer::time);
    c.field("loops", &OrbTimer::loops);
    c.field("active", &OrbTimer::active);
    c.field("finished", &OrbTimer::finished);
    c.field("_timeCounter", &OrbTimer::_timeCounter);
    c.field("_loopsCounter", &OrbTimer::_loopsCounter);
    c.field("_inManager", &OrbTimer::_inManager);
    c.accessor("timeLeft", &OrbTimer::get_timeLeft);
    c.accessor("elapsedTime", &OrbTimer::get_elapsedTime);
    c.accessor("loopsLeft", &OrbTimer::get_loopsLeft);
    c.accessor("elapsedLoops", &OrbTimer::get_elapsedLoops);
    c.accessor("progress", &OrbTimer::get_progress);
    c.function("destroy", &OrbTimer::destroy);
    c.function("cancel", &OrbTimer::cancel);
    c.function("update", &OrbTimer::update);
})

}  // namespace orb::util
