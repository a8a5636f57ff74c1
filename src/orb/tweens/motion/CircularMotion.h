#pragma once
// Moves an object once around a circle, clockwise or counter-clockwise on
// screen, from a start angle, over a duration or at a speed along the
// circle. The caller gives the start angle in degrees counted
// counter-clockwise on screen from the direction of growing x (90 is the
// top); `angle` is kept in radians with the sign turned, so that the point
// at angle a is (centre x + radius cos a, centre y + radius sin a) and
// growing radians move clockwise. Each run ends at its start point.

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"

namespace orb::tweens::motion {

class CircularMotion : public Motion {
    CORE_CLASS(CircularMotion)
public:
    explicit CircularMotion(const core::Ref<TweenOptions>& options = nullptr);

    // The current angle, in radians (see above).
    double angle = 0;
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    // The angle swept by one run: 2 pi or -2 pi.
    double _angleFinish = 0;

    virtual CircularMotion& setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                                      double durationOrSpeed, bool useDuration = true);
    virtual double get_circumference() const;
    void update() override;
};

}  // namespace orb::tweens::motion
