#pragma once
// The internal record of an arbiter: the interaction (collision, sensor or
// fluid) between the shapes of two bodies, listed in both bodies' `arbiters`.
//
// The fields are what the world step reads and writes: the pair's bodies,
// shapes and ids, the step stamps and flags through which the world decides
// when an interaction begins, goes on, sleeps and ends, the state that
// pre-handlers set, the broadphase pair and the views of the kind. The
// arbiters complete this record with its operations.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"
#include "rigid_impl/util/RI_PublicSeams.h"

namespace rigid_impl::dynamics {

class RI_Arbiter : public core::Object {
public:
    // The type bits.
    static constexpr int32_t COL = 1;
    static constexpr int32_t SENSOR = 2;
    static constexpr int32_t FLUID = 4;

    rigid::dynamics::Arbiter* outer = nullptr;
    RI_Arbiter* hnext = nullptr;
    // The ids of the pair's first and second shape: the key of the pair.
    int32_t id = 0;
    int32_t di = 0;
    // World stamps: the last narrow-phase visit, the last touch, going to
    // sleep, and the last END raised.
    int32_t stamp = 0;
    int32_t up_stamp = 0;
    int32_t sleep_stamp = 0;
    int32_t endGenerated = 0;
    bool active = false;
    bool cleared = false;
    bool sleeping = false;
    // The number of callback sets that hold the arbiter.
    int32_t present = 0;
    bool intchange = false;
    bool presentable = false;
    bool continuous = false;
    bool fresh = false;
    // ACCEPT 1, IGNORE 2, ALWAYS 4.
    int32_t immState = 0;
    // Set by a body whose materials changed: the world recomputes the
    // arbiter's coefficients before its next step.
    bool invalidated = false;
    // The two bodies and shapes, raw: both bodies list the arbiter, and a
    // body leaving its space unlinks it from the other body's list.
    phys::RI_Body* b1 = nullptr;
    phys::RI_Body* b2 = nullptr;
    shape::RI_Shape* ws1 = nullptr;
    shape::RI_Shape* ws2 = nullptr;
    space::RI_AABBPair* pair = nullptr;
    int32_t type = 0;
    // The record itself as its kind; exactly one is set.
    RI_ColArbiter* colarb = nullptr;
    RI_FluidArbiter* fluidarb = nullptr;
    RI_SensorArbiter* sensorarb = nullptr;
};

}  // namespace rigid_impl::dynamics
