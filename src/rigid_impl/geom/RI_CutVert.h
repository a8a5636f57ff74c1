#pragma once
// A record of polygon cutting (RI_Cutter) in one of two roles: a work vertex
// of the input ring with its side of the cut line, or a path record, one per
// piece begun during the walk, in a union-find forest of the pieces that
// were joined.
//
// Ownership: spare records wait in `ri_pool`, threaded through `next`.

#include <cstdint>

#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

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
    // around it (a reflex vertex whose neighbours lie on one side): the cut
    // passes through the polygon there, and the walk cuts at it twice.
    bool through = false;
    RI_CutVert* parent = nullptr;
    int32_t rank = 0;
    bool used = false;

    static inline RI_CutVert* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() noexcept {
        vert = nullptr;
        parent = nullptr;
    }
    // A path record for the piece that begins at v: its own root.
    static RI_CutVert* path(RI_GeomVert* v);
    static RI_CutVert* take();
    static void giveBack(RI_CutVert* r) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
