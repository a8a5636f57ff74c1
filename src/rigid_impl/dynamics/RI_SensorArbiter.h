#pragma once
// The internal record of a sensor arbiter, one kind of RI_Arbiter.
//
// Only what the world's lists need of it is here so far: the kind itself and
// its free list. The arbiters complete this record.

#include "rigid_impl/dynamics/RI_Arbiter.h"

namespace rigid_impl::dynamics {

class RI_SensorArbiter : public RI_Arbiter {
public:
    RI_SensorArbiter() {
        type = SENSOR;
        sensorarb = this;
    }

    // The free list of the kind, threaded through `next`.
    RI_SensorArbiter* next = nullptr;
    static inline RI_SensorArbiter* ri_pool = nullptr;
};

}  // namespace rigid_impl::dynamics
