#pragma once
// The internal record of a fluid arbiter, one kind of RI_Arbiter.
//
// Only what the world's lists need of it is here so far: the kind itself and
// its free list. The arbiters complete this record.

#include "rigid_impl/dynamics/RI_Arbiter.h"

namespace rigid_impl::dynamics {

class RI_FluidArbiter : public RI_Arbiter {
public:
    RI_FluidArbiter() {
        type = FLUID;
        fluidarb = this;
    }

    // The free list of the kind, threaded through `next`.
    RI_FluidArbiter* next = nullptr;
    static inline RI_FluidArbiter* ri_pool = nullptr;
};

}  // namespace rigid_impl::dynamics
