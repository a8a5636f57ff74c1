#pragma once
// Moves an object along a straight segment, over a duration or at a speed.

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"

namespace orb::tweens::motion {

class LinearMotion : public Motion {
    CORE_CLASS(LinearMotion)
public:
    explicit LinearMotion(const core::Ref<TweenOptions>& options = nullptr);

    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    // The segment's length once computed; -1 before.
    double _distance = -1;

    // A new course, started at once. With useDuration false the fifth
    // argument is a speed in units per second.
    virtual LinearMotion& setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                    bool useDuration = true);
    virtual double get_distance();
    void update() override;
};

}  // namespace orb::tweens::motion
