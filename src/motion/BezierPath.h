#pragma once
// One segment of a path component: a quadratic curve from wherever the
// previous segment ended, through its control value, to its end. Its
// strength is its share of the component's time.

#include "core/ClassInfo.h"

namespace motion {

class BezierPath : public core::Object {
    CORE_CLASS(BezierPath)
public:
    BezierPath(double end, double control, double strength);

    double control;
    double end;
    double strength;

    // The value at k of the segment that begins at start.
    virtual double calculate(double start, double k) const;
};

}  // namespace motion
