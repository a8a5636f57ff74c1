#pragma once
// A record of polygon cutting (RI_Cutter) in one of two roles: a work vertex
// of the input ring with its side of the cut line, or a path record, one per
// piece begun during the walk, in a union-find forest of the pieces that
// were joined.
//
// Ownership: work vertices lie in the cutter's array for the work ring;
// path records are taken from `ri_pool`, where spare ones wait, threaded
// through `next`.

#include <cstdint>

#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;
class RI_CutInt;

class RI_CutVert final : public core::Object {
public:
    RI_CutVert* prev = nullptr;
    RI_CutVert* next = nullptr;
    double posx = 0;
    double posy = 0;
    RI_GeomVert* vert = nullptr;
    double value = 0;
    bool positive = false;
    // Work vertex: on the line, with the polygon on both sides of the line
    // around it (a reflex vertex whose neighbours lie on one side): the line
    // leaves the polygon there and enters it again.
    bool through = false;
    // Work vertex: the crossing on the edge from it to the next, if any.
    RI_CutInt* cross = nullptr;
    RI_CutVert* parent = nullptr;
    int32_t rank = 0;
    bool used = false;

    static inline RI_CutVert* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() noexcept {
        vert = nullptr;
        parent = nullptr;
        cross = nullptr;
    }
    // A path record for the piece that begins at v: its own root.
    static RI_CutVert* path(RI_GeomVert* v);
    static RI_CutVert* take();
    static void giveBack(RI_CutVert* r) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
