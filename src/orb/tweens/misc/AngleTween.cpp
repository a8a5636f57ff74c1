/*
 * Reduces the two angles to a start and a signed range once, at set-up, and derives every later
 * angle from these and the base class's scale. Each update steps the base class first, then wraps
 * the angle and passes it to the sprite, if one is still there.
 */
#include "orb/tweens/misc/AngleTween.h"

#include <cmath>

#include "orb/util/OrbRandom.h"

namespace orb::tweens::misc {

AngleTween::AngleTween(const core::Ref<TweenOptions>& options) : OrbTween(options) {}

AngleTween& AngleTween::tween(double fromAngle, double toAngle, double seconds, OrbSprite* target) {
    angle = _start = fromAngle;
    const double difference = toAngle - fromAngle;
    const double size = std::fabs(difference);
    if (size > 181) {
        // The sign flips to go the other way round: from 350 to 10 the difference is -340, so the
        // range becomes 360 - 340 = 20.
        _range = difference > 0 ? -(360 - size) : 360 - size;
    } else if (size < 179) {
        _range = difference;
    } else {
        // Either way is about as long (or the difference is not a number).
        _range = util::OrbRandom::floatRanged(180, -180);
    }
    duration = seconds;
    sprite = target;
    start();
    return *this;
}

void AngleTween::update() {
    OrbTween::update();
    angle = std::fmod(_start + _range * scale, 360);
    // fmod keeps the sign of its first operand: 10 with a range of -30 ends at -20, which becomes
    // 340.
    if (angle < 0) angle += 360;
    if (OrbSprite* target = sprite.get()) {
        // Keeps the sprite alive until set_angle has returned.
        core::Ref<OrbSprite> held(target);
        held->set_angle(angle);
    }
}

void AngleTween::destroy() {
    OrbTween::destroy();
    sprite = nullptr;
}

CORE_DEFINE_CLASS(AngleTween, "orb.tweens.misc.AngleTween", OrbTween, [](core::ClassInfo& c) {
    c.field("angle", &AngleTween::angle);
    c.field("_start", &AngleTween::_start);
    c.field("_range", &AngleTween::_range);
})

}  // namespace orb::tweens::misc
