#pragma once
// Simplicity of a vertex ring and its decomposition into simple rings, by a
// sweep line over its edges (the records of RI_SimpleSweep): `isSimple` asks
// whether two edges touch or cross anywhere but at the vertex two
// neighbours share; `decompose` cuts the ring at every crossing and traces
// the simple counter-clockwise (y up) rings that make up its outline. Every
// comparison is exact.
//
// Static operations over process-wide scratch made on first use and empty
// between calls; one call at a time. The input ring is only read.

#include "../util/FastHash2_Hashable2_Boolfalse.h"
#include "../util/Hashable2_Boolfalse.h"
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
    // Traces one ring out of the graph of points, removing what it used.
    static void clip_polygon(util::RI_Set_RI_SimpleVert* vertices, util::RIList_RI_GeomVert* rets);

private:
    static void makeSweep();
    // Tests a newly adjacent pair of edges (b before a) for a crossing ahead.
    static void check(RI_SimpleSeg* a, RI_SimpleSeg* b);
    static void handleCrossing(RI_SimpleEvent* e);
    static void emptyHash();

    static inline core::Ref<RI_SimpleSweep> sweep;
    static inline core::Ref<util::FastHash2_Hashable2_Boolfalse> inthash;
    // The entries added to `inthash` by this call, through their `next`.
    static inline util::Hashable2_Boolfalse* hashed = nullptr;
    static inline util::RI_Set_RI_SimpleVert* vertices = nullptr;
    static inline util::RI_Set_RI_SimpleEvent* queue = nullptr;
    static inline util::RI_Set_RI_SimpleEvent* ints = nullptr;
    static inline core::Ref<util::RIList_RI_SimpleVert> list_vertices;
    static inline core::Ref<util::RIList_RI_SimpleEvent> list_queue;
};

}  // namespace rigid_impl::geom
