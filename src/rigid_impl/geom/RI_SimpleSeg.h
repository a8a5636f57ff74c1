#pragma once
// An edge of a sweep line (RI_SimpleSweep) between two point records, with
// the points that lie on it (ends included, ordered along x), its ends'
// positions as the sweep's order reads them (`ax`, `ay` the left end, the
// lesser by x and then by y; `bx`, `by` the right end) and, while it is in
// the sweep's `tree`, its node there.
//
// The toolkit does not use these records: its sweep (RI_SimpleSweep::run)
// takes points and edges by index and keeps its own order. They stay as the
// records of the sweep's one-edge-at-a-time interface, with their pool.
//
// Ownership: spare edges wait in `ri_pool`, threaded through `next`, and
// keep their id and their (empty) `vertices` set there.

#include <cstdint>

#include "../util/RI_Set.h"
#include "RI_SimpleVert.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleSeg final : public core::Object {
public:
    RI_SimpleVert* left = nullptr;
    RI_SimpleVert* right = nullptr;
    util::RI_Set_RI_SimpleVert* vertices = nullptr;
    int32_t id = 0;
    RI_SimpleSeg* next = nullptr;
    RI_SimpleSeg* prev = nullptr;
    util::RI_Set_RI_SimpleSeg* node = nullptr;
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;

    static inline RI_SimpleSeg* ri_pool = nullptr;

    RI_SimpleSeg();
    ~RI_SimpleSeg() override;

    // An edge between two point records, left first.
    static RI_SimpleSeg* get(RI_SimpleVert* left, RI_SimpleVert* right);
    static void giveBack(RI_SimpleSeg* s);
    static void clearPool() noexcept;

    void free();
    void alloc() noexcept {}
    // x first, then y.
    bool less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept;
    bool vertical() const noexcept { return ax == bx; }
};

}  // namespace rigid_impl::geom
