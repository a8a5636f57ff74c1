#pragma once
// An easing of the tween library: maps the linear progress of a tween to its
// eased progress. Actuators hold one by reference and ask it once per update.
// Easings are immutable, so any number of actuators may share one.

#include "core/ClassInfo.h"

namespace motion::easing {

class IEasing : public core::Object {
    CORE_CLASS(IEasing)
public:
    // The eased progress for a progress k; k is neither checked nor clamped.
    virtual double calculate(double k) const = 0;
    // The eased value at time t of a change from b by c lasting d: the same
    // curve as calculate applied to t / d.
    virtual double ease(double t, double b, double c, double d) const = 0;
};

}  // namespace motion::easing
