#pragma once
// The internal record of a collision arbiter, one kind of RI_Arbiter.
//
// Only what the world's lists need of it is here so far: the kind itself and
// its free list. The arbiters complete this record.

#include "rigid_impl/dynamics/RI_Arbiter.h"

namespace rigid_impl::dynamics {

class RI_ColArbiter : public RI_Arbiter {
public:
    RI_ColArbiter() {
        type = COL;
        colarb = this;
    }

    // The two shapes in the order of the call that made the arbiter.
    shape::RI_Shape* s1 = nullptr;
    shape::RI_Shape* s2 = nullptr;
    // At least one body is not dynamic: the world keeps the arbiter in its
    // list `c_arbiters_true`, else in `c_arbiters_false`.
    bool stat = false;

    // The free list of the kind, threaded through `next`.
    RI_ColArbiter* next = nullptr;
    static inline RI_ColArbiter* ri_pool = nullptr;
};

}  // namespace rigid_impl::dynamics
