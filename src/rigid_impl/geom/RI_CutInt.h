#pragma once
// A crossing of the ring with the cut line in polygon cutting (RI_Cutter):
// where along the line it lies, the piece it closed and the piece it began.
//
// Ownership: spare crossings wait in `ri_pool`, threaded through `next`.

#include "RI_CutVert.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_CutInt final : public core::Object {
public:
    RI_CutInt* next = nullptr;
    double time = 0;
    // Takes part in no join: it lies beyond a bounded end of the cut.
    bool virtualint = false;
    // Lies at an input vertex on the cut line: undoing it keeps that vertex.
    bool vertex = false;
    RI_CutVert* path0 = nullptr;
    RI_GeomVert* end = nullptr;
    RI_GeomVert* start = nullptr;
    RI_CutVert* path1 = nullptr;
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
