#pragma once
// The counter of a timer: motion::Animator::timer tweens its progress from 0
// to 1 over the timer's duration. Each timer has one of its own, so timers
// never stop one another; the timer's actuator owns it.

#include "core/ClassInfo.h"

namespace motion::_Animator {

class TweenTimer final : public core::Object {
    CORE_CLASS(TweenTimer)
public:
    explicit TweenTimer(double progress = 0) : progress(progress) {}

    double progress;
};

}  // namespace motion::_Animator
