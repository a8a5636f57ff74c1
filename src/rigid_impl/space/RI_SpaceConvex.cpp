// Convex casts: a shape moved with its body's current velocities over a
// time, swept against the shapes of the world whose boxes meet the box it
// sweeps. The cast body stands at the end of the motion while the candidates
// are gathered and is integrated back to time 0 afterwards; candidate bodies
// moved by a live sweep are put back the same way.
#include <algorithm>

#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/ConvexResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

namespace {

// Moves the cast body to the end of its motion and gathers the candidates
// (into the world's reused list) around the box the shape sweeps.
rigid::shape::ShapeList& ccGather(RI_Space& space, shape::RI_Shape* s, double deltaTime,
                                  rigid::dynamics::InteractionFilter* filter) {
    space.prepareCast(s);
    phys::RI_Body& b = *s->body;
    const double x0 = b.posx;
    const double y0 = b.posy;
    b.sweepTime = 0;
    b.sweep_angvel = b.angvel;
    if (deltaTime != 0) b.sweepIntegrate(deltaTime);
    s->validate_sweepRadius();
    const double r = s->sweepRadius;
    core::Ref<geom::RI_AABB> box = geom::RI_AABB::get(std::min(x0, b.posx) - r, std::min(y0, b.posy) - r,
                                                      std::max(x0, b.posx) + r, std::max(y0, b.posy) + r);
    space.convexShapeList = space.bphase->shapesInAABB(
        box.get(), false, false, filter ? filter->ri_inner.get() : nullptr, space.convexShapeList);
    geom::RI_AABB::giveBack(box);
    return *space.convexShapeList;
}

// Sweeps the cast shape against one candidate; the time of impact in time
// units, or a value of 0 or less for no hit.
double ccSweep(geom::RI_ToiEvent& event, shape::RI_Shape* s, shape::RI_Shape* x, double deltaTime,
               bool movingCandidates) {
    event.s1 = s;
    event.s2 = x;
    if (movingCandidates) {
        x->validate_sweepRadius();
        phys::RI_Body& c = *x->body;
        c.sweep_angvel = c.angvel;
        c.sweepTime = 0;
        geom::RI_SweepDistance::dynamicSweep(&event, deltaTime, 0, 0, true);
        c.sweepIntegrate(0);
        c.sweepValidate(x);
    } else {
        geom::RI_SweepDistance::staticSweep(&event, deltaTime, 0, 0);
    }
    event.toi *= deltaTime;
    return event.toi;
}

// Whether a candidate is the cast shape or on its body.
bool ccOwn(const shape::RI_Shape* s, const shape::RI_Shape* x) { return x == s || (x->body && x->body == s->body); }

// The cast body back at time 0 with its shape's world data at that pose.
void ccRestore(RI_Space& space, shape::RI_Shape* s) {
    space.convexShapeList->clear();
    s->body->sweepIntegrate(0);
    s->body->sweepValidate(s);
}

core::Ref<rigid::geom::Vec2> ccVector(double x, double y) { return geom::RI_Vec2::takePublic(x, y, false); }

}  // namespace

void RI_Space::prepareCast(shape::RI_Shape* s) {
    if (s->type == util::RI_Flags::id_ShapeType_CIRCLE)
        s->validate_worldCOM();
    else
        s->polygon->validate_gaxi();
}

core::Ref<rigid::geom::ConvexResult> RI_Space::convexCast(shape::RI_Shape* s, double deltaTime,
                                                          rigid::dynamics::InteractionFilter* filter,
                                                          bool movingCandidates) {
    core::Ref<geom::RI_ToiEvent> event = geom::RI_ToiEvent::take();
    rigid::shape::ShapeList& candidates = ccGather(*this, s, deltaTime, filter);
    double best = deltaTime + 1;
    shape::RI_Shape* hit = nullptr;
    double nx = 0, ny = 0, px = 0, py = 0;
    for (auto* node = candidates.ri_inner->inner->head; node; node = node->next) {
        shape::RI_Shape* x = node->elt.get();
        if (ccOwn(s, x)) continue;
        const double t = ccSweep(*event, s, x, deltaTime, movingCandidates);
        if (!(t > 0 && t < best)) continue;
        best = t;
        hit = x;
        nx = -event->axis->x;
        ny = -event->axis->y;
        px = event->c2->x;
        py = event->c2->y;
    }
    geom::RI_ToiEvent::giveBack(event);
    ccRestore(*this, s);
    if (!hit || !(deltaTime >= best)) return nullptr;
    return geom::RI_ConvexRayResult::getConvex(ccVector(nx, ny), ccVector(px, py), best, hit->wrapper());
}

core::Ref<rigid::geom::ConvexResultList> RI_Space::convexMultiCast(
    shape::RI_Shape* s, double deltaTime, rigid::dynamics::InteractionFilter* filter, bool movingCandidates,
    const core::Ref<rigid::geom::ConvexResultList>& output) {
    core::Ref<geom::RI_ToiEvent> event = geom::RI_ToiEvent::take();
    rigid::shape::ShapeList& candidates = ccGather(*this, s, deltaTime, filter);
    core::Ref<rigid::geom::ConvexResultList> out = output ? output : core::make<rigid::geom::ConvexResultList>();
    auto& results = *out->ri_inner->inner;
    for (auto* node = candidates.ri_inner->inner->head; node; node = node->next) {
        shape::RI_Shape* x = node->elt.get();
        if (ccOwn(s, x)) continue;
        const double t = ccSweep(*event, s, x, deltaTime, movingCandidates);
        if (!(t > 0)) continue;
        core::Ref<rigid::geom::ConvexResult> result = geom::RI_ConvexRayResult::getConvex(
            ccVector(-event->axis->x, -event->axis->y), ccVector(event->c2->x, event->c2->y), t, x->wrapper());
        // After every result at the same or an earlier time.
        util::RINode<rigid::geom::ConvexResult>* before = nullptr;
        for (auto* r = results.head; r; before = r, r = r->next) {
            const rigid::geom::ConvexResult* kept = r->elt.get();
            if (kept && kept->ri_inner && kept->ri_inner->toiDistance > t) break;
        }
        results.insert(before, result.get());
    }
    geom::RI_ToiEvent::giveBack(event);
    ccRestore(*this, s);
    return out;
}

}  // namespace rigid_impl::space
