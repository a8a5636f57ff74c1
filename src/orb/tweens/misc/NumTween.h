#pragma once
// Moves one number from a start to an end value and hands every new value to
// a function, at every update, the delay included (the engine's sound object
// fades its volume this way).

#include "core/ClassInfo.h"
#include "orb/tweens/OrbTween.h"
#include "orb/util/FunctionValue.h"

namespace orb::tweens::misc {

class NumTween : public OrbTween {
    CORE_CLASS(NumTween)
public:
    using TweenFunction = util::FunctionValue<void(double)>;

    explicit NumTween(const core::Ref<TweenOptions>& options = nullptr);

    double value = 0;
    TweenFunction _tweenFunction;
    double _start = 0;
    double _range = 0;

    virtual NumTween& tween(double fromValue, double toValue, double duration, TweenFunction tweenFunction = nullptr);
    void update() override;
    void destroy() override;
};

}  // namespace orb::tweens::misc
