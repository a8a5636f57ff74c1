#pragma once
// One side of a polygon: its end points, its unit outward normal and length
// in the body's frame, the same normal and end points in world coordinates,
// and the signed distances of the side's line from the local and the world
// origin. The owning polygon fills every number in its local and world edge
// validations (RI_Polygon::validate_laxi, validate_gaxi); the edge computes
// nothing itself.
//
// Ownership: records are recycled through `ri_pool`, threaded through `next`
// (strong: a polygon's edge list and a public edge may share a record). A
// record lies in the pool (`polygon` null) or in exactly one polygon's list;
// it keeps its public edge and normal views through pooling, so the same
// public objects show its next side. `polygon` is a back pointer cleared when
// the record leaves its polygon (or the polygon goes); `outer` is a back
// pointer cleared by the public edge's destructor.

#include "../geom/RI_Vec2.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::shape {

class RI_Polygon;

class RI_Edge : public core::Object {
    RI_BLOCK_RECORD(RI_Edge)
    CORE_CLASS(RI_Edge)
public:
    RI_Edge() = default;
    ~RI_Edge() override;

    // What the world edge validation and the contact tests read and write
    // each step comes first, together.
    double gnormx = 0;
    double gnormy = 0;
    double gprojection = 0;
    double lnormx = 0;
    double lnormy = 0;
    double lprojection = 0;
    double tp0 = 0;
    double tp1 = 0;
    core::Ref<geom::RI_Vec2> gp0;
    core::Ref<geom::RI_Vec2> gp1;
    core::Ref<rigid::geom::Vec2> wrap_gnorm;
    core::Ref<RI_Edge> next;
    RI_Polygon* polygon = nullptr;
    rigid::shape::Edge* outer = nullptr;
    core::Ref<rigid::geom::Vec2> wrap_lnorm;
    double length = 0;
    core::Ref<geom::RI_Vec2> lp0;
    core::Ref<geom::RI_Vec2> lp1;

    static core::Ref<RI_Edge> ri_pool;
    // Raised while `wrapper` makes a public edge.
    static inline bool internal = false;

    // The pooling steps: the head of the free list (or a new record), and
    // free then push.
    static core::Ref<RI_Edge> take();
    static void giveBack(const core::Ref<RI_Edge>& e);
    static void clearPool();

    void free() { polygon = nullptr; }
    void alloc() {}
    core::Ref<rigid::shape::Edge> wrapper();
    // The hooks of the normal views: the polygon's edge data brought up to
    // date, then the normal shown. An edge back in the pool shows its last
    // normal.
    void lnorm_validate();
    void gnorm_validate();
    void getlnorm();
    void getgnorm();
};

}  // namespace rigid_impl::shape
