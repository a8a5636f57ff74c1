#pragma once
// The internal record of an arbiter: the interaction (collision, sensor or
// fluid) between the shapes of two bodies, listed in both bodies' `arbiters`.
//
// Only what the body model and the callback sets read and write is here:
// the two bodies, the type bits, the state flags and the broadphase pair.
// The world's arbiters complete this record.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::dynamics {

class RI_Arbiter : public core::Object {
public:
    // The type bits.
    static constexpr int32_t COL = 1;
    static constexpr int32_t SENSOR = 2;
    static constexpr int32_t FLUID = 4;

    // The two bodies, raw: both list the arbiter, and a body leaving its
    // space unlinks it from the other body's list.
    phys::RI_Body* b1 = nullptr;
    phys::RI_Body* b2 = nullptr;
    int32_t type = 0;
    bool cleared = false;
    bool active = false;
    // Both bodies sleep: a pair's callback set reports whether all its
    // arbiters do.
    bool sleeping = false;
    // Set by a body whose materials changed: the world recomputes the
    // arbiter's coefficients before its next step.
    bool invalidated = false;
    space::RI_AABBPair* pair = nullptr;
};

}  // namespace rigid_impl::dynamics
