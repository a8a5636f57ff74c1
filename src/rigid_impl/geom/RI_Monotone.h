#pragma once
// Monotonicity in y: the test of a vertex ring, and the decomposition of a
// polygon into y-monotone pieces by a plane sweep over its vertices in
// decreasing y that adds diagonals to a partition polygon (RI_PartitionedPoly).
//
// Static operations over process-wide scratch made on first use: the
// partition polygon the public decompositions share, the sweep's events in
// order and its status set of edges. All are empty between calls; one call at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../util/RIList.h"
#include "../util/RI_Set.h"
#include "RI_PartitionedPoly.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Monotone final {
public:
    RI_Monotone() = delete;

    static bool isMonotone(const RI_GeomVert* v);
    // Copies the ring into ret (a new partition polygon when null) and adds
    // the diagonals of a monotone decomposition; answers the polygon.
    static core::Ref<RI_PartitionedPoly> decompose(RI_GeomVert* v, RI_PartitionedPoly* ret);
    // The sweep of decompose on a partition polygon already filled (and
    // cleaned) by its `init`.
    static void sweep(RI_PartitionedPoly& poly);
    static RI_PartitionedPoly* getShared();

    // The unit direction that points from v into its corner (half way
    // between its edges); not a number when v's neighbours coincide.
    static void bisector(const RI_PartitionVertex* v, double& bx, double& by);
    // The sweep order: p comes after q.
    static bool above(const RI_PartitionVertex* p, const RI_PartitionVertex* q);
    static bool below(const RI_PartitionVertex* p, const RI_PartitionVertex* q) { return above(q, p); }
    static bool left_vertex(const RI_PartitionVertex* v);

    static inline core::Ref<RI_PartitionedPoly> sharedPPoly;

private:
    // A vertex of the sweep with its place and its order along the ring.
    struct Event {
        double y;
        double x;
        int32_t along;
        RI_PartitionVertex* v;
    };

    static RI_PartitionVertex* searchLeft(RI_PartitionVertex* w);
    static void sortEvents(RI_PartitionVertex* start);

    // The ring's vertices in sweep order; refilled by every sweep, it keeps
    // its room, so that a warm sweep allocates nothing.
    static inline std::vector<Event> events;
    // sortEvents' second array and counts.
    static inline std::vector<Event> spareEvents;
    static inline std::vector<std::size_t> radixCounts;
    static inline util::RI_Set_RI_PartitionVertex* edges = nullptr;
};

}  // namespace rigid_impl::geom
