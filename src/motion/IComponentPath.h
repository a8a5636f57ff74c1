#pragma once
// One driven property of a motion path: its value at an eased progress k, 0
// at the start of the tween and 1 at its end. The motion-path actuator sets
// `start` to the property's value when the tween starts.

#include "core/ClassInfo.h"

namespace motion {

class IComponentPath : public core::Object {
    CORE_CLASS(IComponentPath)
public:
    // The value at progress 0.
    double start = 0;

    virtual double calculate(double k) const = 0;
    // The value at progress 1.
    virtual double get_end() const = 0;
};

}  // namespace motion
