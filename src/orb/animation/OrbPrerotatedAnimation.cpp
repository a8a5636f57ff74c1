/*
 * Turns an angle into a frame of a prerotated sheet. The constructor works out how many frames
 * make a full turn; set_angle then wraps the angle, rounds it to the nearest step and shows that
 * frame through set_curIndex.
 */
#include "orb/animation/OrbPrerotatedAnimation.h"

#include <cmath>

#include "core/Number.h"
#include "orb/animation/OrbAnimationController.h"

namespace orb::animation {

const char* const OrbPrerotatedAnimation::PREROTATED = "prerotated_animation";

OrbPrerotatedAnimation::OrbPrerotatedAnimation(OrbAnimationController* parent, double baked)
    : OrbBaseAnimation(parent, PREROTATED), baked(baked) {
    // A step of 22.5 gives 16 rotations; a step of 7 gives 51.43, which becomes 51.
    rotations = core::floatToInt(std::floor(360 / baked + 0.5));
}

int32_t OrbPrerotatedAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    if (parent) parent->set_frameIndex(value);
    return value;
}

core::Ref<OrbBaseAnimation> OrbPrerotatedAnimation::clone(OrbAnimationController* newParent) {
    // Only the step is handed over; the copy starts again at angle 0.
    return core::make<OrbPrerotatedAnimation>(newParent, baked);
}

double OrbPrerotatedAnimation::set_angle(double value) {
    // fmod keeps the sign, so a negative angle needs the loop below: -15 becomes 345.
    int32_t a = core::floatToInt(std::floor(std::fmod(value, 360.0)));
    while (a < 0) a += 360;
    // With a step of 10, 357 gives 36, which the modulo below wraps to frame 0, since a full turn
    // looks like none.
    int32_t i = core::floatToInt(std::floor(a / baked + 0.5));
    // A step above 720 degrees (or none) leaves no whole rotation to choose
    // from: the sheet's first frame stands for every angle.
    i = rotations > 0 ? i % rotations : 0;
    // An unchanged frame is not sent to the controller again.
    if (i != curIndex) set_curIndex(i);
    angle = value;
    return value;
}

CORE_DEFINE_CLASS(OrbPrerotatedAnimation, "orb.animation.OrbPrerotatedAnimation", OrbBaseAnimation,
                  [](core::ClassInfo& c) {
                      c.field("rotations", &OrbPrerotatedAnimation::rotations);
                      c.field("baked", &OrbPrerotatedAnimation::baked);
                      c.property(
                          "angle",
                          [](core::Object& o) { return core::Value(static_cast<OrbPrerotatedAnimation&>(o).angle); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<OrbPrerotatedAnimation&>(o).set_angle(v.asFloat());
                          });
                  })

}  // namespace orb::animation
