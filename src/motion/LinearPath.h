#pragma once
// A straight segment of a path component.

#include "core/ClassInfo.h"
#include "motion/BezierPath.h"

namespace motion {

class LinearPath : public BezierPath {
    CORE_CLASS(LinearPath)
public:
    LinearPath(double end, double strength);

    double calculate(double start, double k) const override;
};

}  // namespace motion
