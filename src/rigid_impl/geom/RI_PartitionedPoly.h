#pragma once
// A polygon that the monotone, triangular and convex decompositions work on:
// a counter-clockwise (y up) ring of partition vertices, cleaned by the
// toolkit's one rule for points a hair apart (ri_cleanRing: no two
// neighbours one, no vertex within the rule's distance of the line through
// its neighbours), to which the algorithms add diagonals; the pieces the
// diagonals bound come out again as partition polygons (extract_partitions)
// or as vertex rings (extract), each cleaned by the same rule, and left out
// when twice its area over its longest edge is at most the rule's distance
// (ri_pieceNarrow), so that no piece is thinner than the rule.
//
// Ownership: the polygon owns its ring (see RI_PartitionVertex). Spare
// polygons, always empty, wait in `ri_pool`, threaded through `next`. The two
// shared lists are made on first use and live for the program; they are
// empty between operations.

#include <cstddef>
#include <vector>

#include "../util/RIList.h"
#include "RI_PartitionVertex.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_PartitionedPoly final : public core::Object {
public:
    RI_PartitionVertex* vertices = nullptr;
    RI_PartitionedPoly* next = nullptr;
    // The distance below which two of its points are one (RI_RingTolerance.h),
    // set by `init` and handed on to the pieces.
    double near = 0;
    // The pieces that the extractions since `init` left out as nowhere
    // wider than `near`.
    std::size_t leftOut = 0;

    static inline RI_PartitionedPoly* ri_pool = nullptr;

    explicit RI_PartitionedPoly(RI_GeomVert* ring = nullptr);
    ~RI_PartitionedPoly() override;

    // An empty polygon from the free list, or a new one.
    static RI_PartitionedPoly* take();
    // Gives an empty polygon back (its ring is released first when it has one).
    static void giveBack(RI_PartitionedPoly* p);
    static void clearPool() noexcept;

    bool eq(const RI_PartitionVertex* p, const RI_PartitionVertex* q) const;
    void alloc() noexcept {}
    void free() noexcept {}
    // Copies the ring counter-clockwise and cleans it by the ring's own
    // rule for points a hair apart, or by `near` (the rule of a ring the
    // given one is a piece of). The ring may then touch itself, where a
    // vertex a hair beside an edge was taken onto it or a vertex a hair
    // from the line through its neighbours taken out.
    void init(RI_GeomVert* v);
    void init(RI_GeomVert* v, double near);
    // Cleans the ring again (ri_cleanRing); true when that left it empty.
    bool remove_collinear_vertices();
    void add_diagonal(RI_PartitionVertex* p, RI_PartitionVertex* q);
    // `ret` null: a new list.
    core::Ref<util::RIList_RI_PartitionedPoly> extract_partitions(util::RIList_RI_PartitionedPoly* ret);
    RI_PartitionVertex* pull_partitions(RI_PartitionVertex* start, util::RIList_RI_PartitionedPoly* ret);
    core::Ref<util::RIList_RI_GeomVert> extract(util::RIList_RI_GeomVert* ret);
    RI_PartitionVertex* pull(RI_PartitionVertex* start, util::RIList_RI_GeomVert* ret);
    // Releases every vertex of the ring (diagonals included) and empties it.
    void releaseRing();

    static util::RIList_RI_PartitionedPoly* getSharedPP();
    static util::RIList_RI_GeomVert* getShared();

private:
    // How many pieces the diagonals bound, and vertices they hold in all.
    struct Sizes {
        std::size_t pieceVertices;
        std::size_t pieces;
    };
    // Sorts every vertex's diagonals; answers what the extraction will make.
    Sizes sortDiagonals();

    // One piece of the extractions' walk being built: the vertex it started
    // at, the vertex the walk stands on, and what the piece is built in.
    template <class Piece>
    struct PieceFrame {
        RI_PartitionVertex* start;
        RI_PartitionVertex* ite;
        Piece piece;
    };

    // The partitions' scratch: the shared lists, and the walks' stacks of
    // pieces (pull_partitions, pull), refilled by every extraction and
    // keeping their room.
    static inline core::Ref<util::RIList_RI_PartitionedPoly> sharedPPList;
    static inline core::Ref<util::RIList_RI_GeomVert> sharedGVList;
    static inline std::vector<PieceFrame<RI_PartitionedPoly*>> partitionFrames;
    static inline std::vector<PieceFrame<RI_GeomVert*>> ringFrames;
};

}  // namespace rigid_impl::geom
