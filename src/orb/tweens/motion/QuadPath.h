#pragma once
// Moves an object through a chain of quadratic Bezier curves (start, then a
// control point and an end for each curve; consecutive curves share their
// joining point) at an even pace: the eased progress is the share of the
// whole length already travelled. The points are the tween's own copies from
// the shared point pool, given back when it is destroyed. The object is
// placed at the new point at every update.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"
#include "orb/util/OrbPoint.h"

namespace orb::tweens::motion {

class QuadPath : public Motion {
    CORE_CLASS(QuadPath)
public:
    explicit QuadPath(const core::Ref<TweenOptions>& options = nullptr);

    std::vector<core::Ref<util::OrbPoint>> _points;
    // The sum of the curve lengths.
    double _distance = 0;
    // The current curve.
    int32_t _index = 0;
    int32_t _numSegs = 0;
    // The tables must be rebuilt (points were added).
    bool _updateCurve = true;
    // The share of the whole length at which each curve starts, then 1.
    std::vector<double> _curveT;
    // The length of each curve.
    std::vector<double> _curveD;
    core::Ref<util::OrbPoint> _a;
    core::Ref<util::OrbPoint> _b;
    core::Ref<util::OrbPoint> _c;

    void destroy() override;
    void update() override;
    OrbTween& start() override;
    // Builds the tables (raises core::Error for an even count or fewer than
    // 3 points), sets the duration (or a speed in units per second) and
    // starts.
    virtual QuadPath& setMotion(double durationOrSpeed, bool useDuration = true);
    virtual QuadPath& addPoint(double x = 0, double y = 0);
    // The point at index modulo the count; null for a negative remainder.
    // Raises core::Error when there is no point.
    virtual core::Ref<util::OrbPoint> getPoint(int32_t index = 0);
    virtual void updatePath();
    virtual double getCurveLength(const util::OrbPoint& start, const util::OrbPoint& control,
                                  const util::OrbPoint& end) const;
};

}  // namespace orb::tweens::motion
