#pragma once
// A crossing of the ring with the cut line in polygon cutting (RI_Cutter):
// where along the line it lies, whether the line enters the polygon or
// leaves it there, and, once the pairing has cut along a chord from it, the
// piece it closed and the piece it began.
//
// Ownership: spare crossings wait in `ri_pool`, threaded through `next`.

#include <cstdint>

#include "RI_CutVert.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_CutInt final : public core::Object {
public:
    RI_CutInt* next = nullptr;
    // Its place along the line (RI_CutLine::place: the coordinate the line
    // runs furthest in, growing the way it runs), to a rounding. The
    // crossings are put in order by one key (RI_Cutter::pairCrossings): the
    // place along the line, told exactly from the edge or vertex each lies on
    // where the rounded places lie too close to tell (by the rounded places
    // only where those exact products overflow); at one place, the crossings
    // where the line leaves the polygon, then the two of each vertex the line
    // passes through (`pair`), vertex by vertex, then those where it enters;
    // then `group`, leaving before entering, and `index`.
    double time = 0;
    // Takes part in no join: it lies beyond a bounded end of the cut.
    bool virtualint = false;
    // Lies at a vertex of the ring on the line (the end of its edge, or its
    // start when `onStart`), not inside the edge.
    bool vertex = false;
    bool onStart = false;
    // Going along the line (from its first point to its second), the
    // polygon begins here (else it ends here).
    bool entering = false;
    // The pairing cuts along the chord from here to `mate`.
    bool cut = false;
    RI_CutInt* mate = nullptr;
    // Its rank in the walk round the ring: the last part of the key.
    int32_t index = 0;
    // One of the two crossings at a vertex the line passes through (the
    // line leaves the polygon there and enters it again); `group` is the
    // first one's index, which keeps the two together in the order, so
    // that no chord from another crossing at that place ends between them
    // (two such vertices a hair apart, across a pinch, would so be joined
    // across the line). Else `group` is `index`.
    bool pair = false;
    int32_t group = 0;
    RI_CutVert* path0 = nullptr;
    RI_GeomVert* end = nullptr;
    RI_GeomVert* start = nullptr;
    RI_CutVert* path1 = nullptr;
    // The point it lies at: the vertex, or where the edge meets the line.
    double x = 0;
    double y = 0;
    // The edge it lies on, from (ax, ay) to (bx, by), or the vertex it lies
    // at (both ends one): its place worked out exactly, against a crossing
    // too close to it for `time` to tell which comes first.
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;

    static inline RI_CutInt* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() noexcept {
        end = nullptr;
        start = nullptr;
        path0 = nullptr;
        path1 = nullptr;
        mate = nullptr;
    }
    // Says which edge (or vertex) it lies on; answers itself.
    RI_CutInt* on(const RI_CutVert* a, const RI_CutVert* b) noexcept {
        ax = a->posx;
        ay = a->posy;
        bx = b->posx;
        by = b->posy;
        return this;
    }
    static RI_CutInt* get(double time, RI_GeomVert* end, RI_GeomVert* start, RI_CutVert* path0, RI_CutVert* path1,
                          bool virtualint, bool vertex = false);
    static void giveBack(RI_CutInt* c) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
