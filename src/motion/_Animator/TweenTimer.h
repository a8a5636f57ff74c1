#pragma once
// The counter of a timer: motion::Animator::timer tweens its progress from 0
// to 1 over the timer's duration. Each timer has one of its own, so timers
// never stop one another; the timer's actuator owns it.
//
// Counters are reused: a recycled timer's actuator (see
// actuators::SimpleActuator) gives back its counter and its end value to the
// counters' recycler (one for the whole tween library, which is class-wide)
// when nothing else holds them, strongly or weakly, and the next timer takes
// them with the progress set afresh. A timer started at every taken pick-up
// then allocates no counter.

#include "core/ClassInfo.h"
#include "core/Recycler.h"

namespace motion::_Animator {

class TweenTimer final : public core::Object {
    CORE_CLASS(TweenTimer)
public:
    explicit TweenTimer(double progress = 0) : progress(progress) {}

    // A counter at the progress: one given back, else a new one. Every
    // counter comes ready for the weak handle a tween takes of its target.
    static core::Ref<TweenTimer> make(double progress);
    // Keeps the object for make when it is a counter and the caller's
    // reference is the only one left; otherwise lets go of it as usual.
    static void giveBack(core::Ref<core::Object> object);
    // How many given-back counters wait at most, unless more were reserved.
    static constexpr size_t kMaxSpare = 128;
    // Fills the recycler up to `count` counters and lets it keep that many
    // from then on. See Animator::reserveTimers.
    static void reserve(size_t count);

    double progress;

private:
    static core::Recycler<TweenTimer>& recycler();
};

}  // namespace motion::_Animator
