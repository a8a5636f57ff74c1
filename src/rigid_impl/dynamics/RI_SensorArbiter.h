#pragma once
// The arbiter of a pair of shapes whose interaction is a sensor overlap
// (RI_Arbiter is the base). It carries no contacts and no solver state: it
// exists while the two shapes overlap, is refreshed in every step in which
// the overlap is seen again, and is retired in the first step in which it is
// not. Its existence is what the world's callbacks watch: BEGIN when the
// first sensor arbiter between two matching interactors appears, ONGOING
// while they last, END when the last one goes.
//
// Every hit of the game is the BEGIN of such an arbiter between two
// kinematic sensor bodies.
//
// Ownership: as RI_Arbiter; the free list is threaded through the raw
// `next`.

#include <cstdint>

#include "../util/RI_RecordBlocks.h"
#include "RI_Arbiter.h"

namespace rigid_impl::dynamics {

class RI_SensorArbiter final : public RI_Arbiter {
    CORE_CLASS(RI_SensorArbiter)
    RI_BLOCK_RECORD(RI_SensorArbiter)
public:
    RI_SensorArbiter() {
        type = SENSOR;
        sensorarb = this;
    }

    RI_SensorArbiter* next = nullptr;
    static inline RI_SensorArbiter* ri_pool = nullptr;

    // The pool hooks: nothing to do.
    void alloc() noexcept {}
    void free() noexcept {}
    // The base's sup_assign.
    void assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di) { sup_assign(s1, s2, id, di); }
    // The base's sup_retire, then back to the free list. The world takes the
    // record off its sensor list itself.
    void retire();
    // A sensor arbiter holds nothing that a pre-handler could change.
    void makemutable() noexcept {}
    void makeimmutable() noexcept {}

    // Empties the free list.
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::dynamics
