#pragma once
// A vertex of a partition polygon (RI_PartitionedPoly): a position, its ring
// links, the far ends of the diagonals recorded at it, and the scratch of the
// monotone sweep (type, helper, node), the triangulation (rightchain) and the
// Delaunay test (mag).
//
// Ownership: the ring owns its vertices, each holding its one reference
// count while linked (the diagonal lists hold further references to the far
// ends). Spare vertices wait in the free list `ri_pool`, a stack of their
// addresses (a decomposition takes them by the hundred thousand, readied in
// address order), and keep their id and their (empty) diagonal list there.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_FreeList.h"
#include "../util/RI_Set.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_PartitionVertex final : public core::Object {
public:
    int32_t id = 0;
    double mag = 0;
    double x = 0;
    double y = 0;
    bool forced = false;
    core::Ref<util::RIList_RI_PartitionVertex> diagonals;
    // Monotone sweep: 0 start, 1 end, 2 merge, 3 split, 4 regular.
    int32_t type = 0;
    RI_PartitionVertex* helper = nullptr;
    bool rightchain = false;
    // The vertex's place along the ring of the piece being flipped towards
    // Delaunay (RI_Triangular::optimise), counted from its start.
    int32_t ringIndex = 0;
    RI_PartitionVertex* next = nullptr;
    RI_PartitionVertex* prev = nullptr;
    util::RI_Set_RI_PartitionVertex* node = nullptr;

    static inline int32_t nextId = 0;
    static inline util::RI_AddressStack<RI_PartitionVertex> ri_pool;

    RI_PartitionVertex();

    // A vertex from the free list (or a new one), unlinked; the taker sets
    // its position.
    static RI_PartitionVertex* take();
    // Clears the links and the helper and pushes the vertex onto the free list.
    static void giveBack(RI_PartitionVertex* v);
    static void clearPool() noexcept;

    void alloc() noexcept {}
    void free() noexcept { helper = nullptr; }
    // A vertex from the pool at this one's position, with its `forced`.
    RI_PartitionVertex* copy() const;
    // Orders `diagonals` by direction, from the `prev` side through the
    // interior to the `next` side.
    void sort();
    // A vertex from the pool at v's position (`forced` not copied).
    static RI_PartitionVertex* get(const RI_GeomVert* v);

    // The monotone sweep's edge order; an edge is named by its start vertex.
    static double rightdistance(const RI_PartitionVertex* e, const RI_PartitionVertex* p);
    static bool vert_lt(const RI_PartitionVertex* e, const RI_PartitionVertex* p);
    static void edge_swap(RI_PartitionVertex* a, RI_PartitionVertex* b) noexcept;
    static bool edge_lt(RI_PartitionVertex* a, RI_PartitionVertex* b);
};

}  // namespace rigid_impl::geom
