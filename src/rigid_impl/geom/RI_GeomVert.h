#pragma once
// A vertex of an editable polygon's ring (rigid::geom::GeomPoly): its
// position, the ring links (a single vertex links to itself both ways) and
// the public vector bound to it, made on first request.
//
// Ownership: the ring owns its vertices: each holds its one reference count
// while linked, and the polygon (RI_GeomPoly) releases the ring when it goes.
// Spare vertices wait in the free list `ri_pool`, a stack of their
// addresses (a ring takes them by the hundred thousand).
// The vertex owns its bound vector (`wrap`), whose hooks point back at it and
// which it cuts loose when it leaves its ring.

#include <cstddef>
#include <vector>

#include "../util/RI_FreeList.h"
#include "../util/RI_PublicSeams.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_Vec2;

class RI_GeomVert : public core::Object {
public:
    double x = 0;
    double y = 0;
    RI_GeomVert* prev = nullptr;
    RI_GeomVert* next = nullptr;
    core::Ref<rigid::geom::Vec2> wrap;
    bool forced = false;

    static inline util::RI_AddressStack<RI_GeomVert> ri_pool;

    // A vertex from the free list (or a new one) at (x, y), not forced, with
    // no links.
    static RI_GeomVert* get(double x, double y);
    // Sets a vertex taken from the free list at (x, y), not forced, with no
    // links; answers it.
    static RI_GeomVert* place(RI_GeomVert* v, double x, double y) noexcept;
    // Takes `count` vertices from the free list into `out`, in address
    // order (util::ri_takeFreeInOrder), for place.
    static void takeInOrder(std::size_t count, std::vector<RI_GeomVert*>& out);
    // Cuts the bound vector loose (back to the pools), clears the links and
    // pushes the vertex onto the free list.
    static void giveBack(RI_GeomVert* v);
    static void clearPool() noexcept;

    // The hooks of the bound vector: a write moves the vertex, a read shows it.
    void modwrap(RI_Vec2* v);
    void getwrap();
    // The bound vector, made on first request.
    core::Ref<rigid::geom::Vec2> wrapper();
};

}  // namespace rigid_impl::geom
