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

    bool nodrag = false;

    void assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di);
    void retire();
    void preStep(space::RI_Space* s, double dt);
    void warmStart();
    void applyImpulseVel();

    // The free list of the kind, threaded through `next`.
    RI_FluidArbiter* next = nullptr;
    static inline RI_FluidArbiter* ri_pool = nullptr;
};

}  // namespace rigid_impl::dynamics
