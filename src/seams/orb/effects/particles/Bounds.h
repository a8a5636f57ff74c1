#pragma once
// Stand-in for the engine's particle launch range (see src/seams/README.md).

#include <optional>

#include "core/Object.h"

namespace orb::effects::particles {

class Bounds : public core::Object {
public:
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
