/*
 * Keeps a start value and a signed range, and turns the base class's scale into the current value
 * at every update. The value is stored before the function is called, so the function can also
 * read it from the tween.
 */
#include "orb/tweens/misc/NumTween.h"

namespace orb::tweens::misc {

NumTween::NumTween(const core::Ref<TweenOptions>& options) : OrbTween(options) {}

NumTween& NumTween::tween(double fromValue, double toValue, double seconds, TweenFunction tweenFunction) {
    _tweenFunction = std::move(tweenFunction);
    value = _start = fromValue;
    _range = toValue - fromValue;
    duration = seconds;
    start();
    return *this;
}

void NumTween::update() {
    OrbTween::update();
    // Counting down works through a negative range: from 10 to 4 it is -6, so scale 0.5 gives 7.
    value = _start + _range * scale;
    if (_tweenFunction) {
        // Held for the call: the function may cancel this tween.
        const TweenFunction function = _tweenFunction;
        function(value);
    }
}

void NumTween::destroy() {
    OrbTween::destroy();
    _tweenFunction = nullptr;
}

CORE_DEFINE_CLASS(NumTween, "orb.tweens.misc.NumTween", OrbTween, [](core::ClassInfo& c) {
    c.field("value", &NumTween::value);
    c.field("_start", &NumTween::_start);
    c.field("_range", &NumTween::_range);
})

}  // namespace orb::tweens::misc
