#pragma once
// The animation of a prerotated sheet: frame k holds the picture turned by k
// times `baked` degrees, and the sprite's angle picks the nearest one.

#include <cstdint>

#include "orb/animation/OrbBaseAnimation.h"

namespace orb::animation {

class OrbPrerotatedAnimation : public OrbBaseAnimation {
    CORE_CLASS(OrbPrerotatedAnimation)
public:
    // The name of every prerotated animation.
    static const char* const PREROTATED;

    OrbPrerotatedAnimation(OrbAnimationController* parent, double baked);

    // 360 / baked, rounded half up.
    int32_t rotations = 0;
    double baked = 0;
    // Written through set_angle.
    double angle = 0;

    // Shows the index whatever the parent's current animation.
    int32_t set_curIndex(int32_t value) override;
    core::Ref<OrbBaseAnimation> clone(OrbAnimationController* newParent) override;
    virtual double set_angle(double value);
};

}  // namespace orb::animation
