#pragma once
// One coordinate of a motion path: a chain of segments, each beginning where
// the one before ended. Time goes by strength, not by length: a segment of
// strength s takes the share s / totalStrength of the progress. Progress
// outside 0 ... 1 extrapolates along the first or last segment.

#include <vector>

#include "core/ClassInfo.h"
#include "motion/BezierPath.h"
#include "motion/IComponentPath.h"

namespace motion {

class ComponentPath : public IComponentPath {
    CORE_CLASS(ComponentPath)
public:
    ComponentPath() = default;

    std::vector<core::Ref<BezierPath>> paths;
    double totalStrength = 0;

    virtual void addPath(const core::Ref<BezierPath>& path);
    // 0 without segments.
    double calculate(double k) const override;
    // The last segment's end, or start without segments.
    double get_end() const override;
};

}  // namespace motion
