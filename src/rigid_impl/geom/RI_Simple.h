#pragma once
// Simplicity of a vertex ring and its decomposition into simple rings:
// `isSimple` asks, by a sweep line over its edges (the records of
// RI_SimpleSweep), whether two edges touch or cross anywhere but at the
// vertex two neighbours share; `decompose` cuts the edges at every point
// where they cross, touch or overlap and traces the simple counter-clockwise
// (y up) rings that bound what the ring encloses (the points it winds round
// an odd number of times), without overlapping each other.
//
// Static operations over process-wide scratch made on first use and empty
// between calls; one call at a time. The input ring is only read.

#include <vector>

#include "../util/RIList.h"
#include "../util/RI_Set.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Simple final {
public:
    RI_Simple() = delete;

    static bool isSimple(const RI_GeomVert* poly);
    // Adds one vertex of each output ring at the front of rets (a new list
    // when null) and answers the list.
    static core::Ref<util::RIList_RI_GeomVert> decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* rets);
    // Traces one ring out of the graph of points into `traced`, removing
    // what it used.
    static void clip_polygon(util::RI_Set_RI_SimpleVert* vertices);

private:
    static void makeSweep();
    // Joins each traced ring that bounds a hole to a ring around it.
    static void joinHoles();
    // Adds a traced ring to rets as rings that each visit every position
    // once, enclosing together what it encloses.
    static void settle(RI_GeomVert* ring, util::RIList_RI_GeomVert* rets);
    // The point of `vertices` at (x, y), made and inserted (fresh) when
    // there is none.
    static RI_SimpleVert* pointAt(double x, double y, bool& fresh);
    // decompose's first stages: the ring's points (one per position) and
    // its edges, each with its two ends on it; then every edge cut at each
    // point where another edge crosses or touches it.
    static void ringEdges(const RI_GeomVert* poly);
    static void cutAtCrossings();

    static inline core::Ref<RI_SimpleSweep> sweep;
    static inline util::RI_Set_RI_SimpleVert* vertices = nullptr;
    static inline core::Ref<util::RIList_RI_SimpleVert> list_vertices;
    static inline core::Ref<util::RIList_RI_SimpleEvent> list_queue;
    // The rings traced by the running decomposition.
    static inline std::vector<RI_GeomVert*> traced;
};

}  // namespace rigid_impl::geom
