#pragma once
// Moves an object along a cubic Bezier curve from a start point through two
// control points to an end point, over a duration.

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"

namespace orb::tweens::motion {

class CubicMotion : public Motion {
    CORE_CLASS(CubicMotion)
public:
    explicit CubicMotion(const core::Ref<TweenOptions>& options = nullptr);

    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _aX = 0;
    double _aY = 0;
    double _bX = 0;
    double _bY = 0;
    // Declared for programs that name them; nothing reads or writes them.
    double _ttt = 0;
    double _tt = 0;

    virtual CubicMotion& setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                                   double toY, double duration);
    void update() override;
};

}  // namespace orb::tweens::motion
