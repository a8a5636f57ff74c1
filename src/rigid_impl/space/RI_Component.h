#pragma once
// A body's (or constraint's) node in the world's islands: whether it sleeps
// and when it was last woken. A body holds one exactly while it is in a
// space.
//
// Only what the body model reads and writes is here; the world's islands
// complete this record. Records are recycled through `ri_pool`, threaded
// through `next`; one owner at a time (the pool or the body) holds each.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {

class RI_Component : public core::Object {
public:
    RI_Component* next = nullptr;
    bool isBody = false;
    // Raw: the body or constraint holds this record and clears these fields
    // when it gives the record back.
    phys::RI_Body* body = nullptr;
    constraint::RI_Constraint* constraint = nullptr;
    bool sleeping = false;
    bool woken = false;
    // The space's step stamp of the last wake.
    int32_t waket = 0;

    static inline RI_Component* ri_pool = nullptr;

    static void clearPool() noexcept;
};

}  // namespace rigid_impl::space
