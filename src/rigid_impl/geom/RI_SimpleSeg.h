#pragma once
// An edge of a sweep line (RI_SimpleSweep) between two points: its ends'
// positions as the sweep reads them (`ax`, `ay` the left end, the lesser by x
// and then by y; `bx`, `by` the right end), what it stands for to the code
// that runs the sweep (`tag`), and, while the sweep line cuts it, its node in
// the sweep's order. An edge made from two point records (`get`) also keeps
// them, with the points that lie on it (ends included, ordered along x).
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
    // Made by the first `get` of two point records; edges that the sweep
    // makes from positions alone never need it.
    util::RI_Set_RI_SimpleVert* vertices = nullptr;
    int32_t id = 0;
    RI_SimpleSeg* next = nullptr;
    RI_SimpleSeg* prev = nullptr;
    util::RI_Set_RI_SimpleSeg* node = nullptr;
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    int32_t tag = 0;
    // Scratch of the sweep while it handles one point.
    bool mark = false;

    static inline RI_SimpleSeg* ri_pool = nullptr;

    RI_SimpleSeg();
    ~RI_SimpleSeg() override;

    // An edge between two point records, left first.
    static RI_SimpleSeg* get(RI_SimpleVert* left, RI_SimpleVert* right);
    // An edge between two positions, in either order: the lesser by x, then
    // by y, becomes its left end.
    static RI_SimpleSeg* between(double x1, double y1, double x2, double y2, int32_t tag);
    static void giveBack(RI_SimpleSeg* s);
    static void clearPool() noexcept;

    void free();
    void alloc() noexcept {}
    // x first, then y.
    bool less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept;
    bool vertical() const noexcept { return ax == bx; }
};

}  // namespace rigid_impl::geom
