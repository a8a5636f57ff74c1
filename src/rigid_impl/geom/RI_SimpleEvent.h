#pragma once
// An event of a sweep line (RI_SimpleSweep): an edge starts (type 1) or
// ends (type 2) at a point, or two edges cross there (type 0).
//
// The toolkit does not use these records (see RI_SimpleSeg.h): its sweep
// keeps its crossings in a heap of its own. They stay with their pool.
//
// Ownership: spare events wait in `ri_pool`, threaded through `next`, and
// keep their last `type` there.

#include <cstdint>

#include "../util/RI_Set.h"
#include "RI_SimpleSeg.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleEvent final : public core::Object {
public:
    int32_t type = 0;
    RI_SimpleVert* vertex = nullptr;
    RI_SimpleSeg* segment = nullptr;
    RI_SimpleSeg* segment2 = nullptr;
    util::RI_Set_RI_SimpleEvent* node = nullptr;
    RI_SimpleEvent* next = nullptr;

    static inline RI_SimpleEvent* ri_pool = nullptr;

    // An event at v from the pool; it keeps the type it had.
    static RI_SimpleEvent* get(RI_SimpleVert* v);
    static void giveBack(RI_SimpleEvent* e);
    static void clearPool() noexcept;
    // x, then y, then type: at one point crossings, then starts, then ends.
    static bool less_xy(RI_SimpleEvent* a, RI_SimpleEvent* b) noexcept;
    static void swap_nodes(RI_SimpleEvent* a, RI_SimpleEvent* b) noexcept;

    void free() noexcept {
        vertex = nullptr;
        segment = nullptr;
        segment2 = nullptr;
        node = nullptr;
    }
    void alloc() noexcept {}
};

}  // namespace rigid_impl::geom
