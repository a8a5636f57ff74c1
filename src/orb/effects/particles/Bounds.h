#pragma once
// A range of numbers (min to max) from which the emitter draws its particles'
// launch values. Nothing keeps min at or below max: the emitter's setters do.

#include <optional>

#include "core/ClassInfo.h"

namespace orb::effects::particles {

class Bounds : public core::Object {
    CORE_CLASS(Bounds)
public:
    // Without a max, the range is the one value min.
    explicit Bounds(double min = 0, std::optional<double> max = std::nullopt) { set(min, max); }

    double min = 0;
    double max = 0;

    virtual Bounds& set(double newMin, std::optional<double> newMax = std::nullopt) {
        min = newMin;
        max = newMax.value_or(newMin);
        return *this;
    }
};

}  // namespace orb::effects::particles
