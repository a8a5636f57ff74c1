#pragma once
// Moves an object through a list of points joined by straight segments, at
// an even pace: the eased progress is the share of the whole length already
// travelled. The points are the tween's own copies from the shared point
// pool, given back when it is destroyed. The object is placed at the new
// point at every update.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"
#include "orb/util/OrbPoint.h"

namespace orb::tweens::motion {

class LinearPath : public Motion {
    CORE_CLASS(LinearPath)
public:
    explicit LinearPath(const core::Ref<TweenOptions>& options = nullptr);

    // The sum of the straight distances between consecutive points.
    double distance = 0;
    std::vector<core::Ref<util::OrbPoint>> points;
    // Length of the path from point 0 to point i.
    std::vector<double> _pointD{0};
    // The share of the whole length at which point i is reached.
    std::vector<double> _pointT{0};
    // First point of the current segment, in travel direction.
    int32_t _index = 0;
    core::Ref<util::OrbPoint> _last;
    core::Ref<util::OrbPoint> _prevPoint;
    core::Ref<util::OrbPoint> _nextPoint;

    void destroy() override;
    void update() override;
    // The first segment for the travel direction, then the base start.
    OrbTween& start() override;
    // Builds the tables (raises core::Error for fewer than 2 points), sets
    // the duration (or a speed in units per second) and starts.
    virtual LinearPath& setMotion(double durationOrSpeed, bool useDuration = true);
    virtual LinearPath& addPoint(double x = 0, double y = 0);
    // The point at index modulo the count; null for a negative remainder.
    // Raises core::Error when there is no point.
    virtual core::Ref<util::OrbPoint> getPoint(int32_t index = 0);
    virtual void updatePath();
};

}  // namespace orb::tweens::motion
