/*
 * Keeps a space's shapes in a linked list ordered by the minimum x of their boxes, and uses that
 * order to find pairs that may touch and to answer point, region and ray queries. New entries join
 * at the head, out of order, so a re-sort has to come before a walk that stops early. The
 * broadphase sorts for itself and hands pairs to the space's narrow phase or continuous pass. The
 * queries first bring boxes and order up to date, then narrow the list by x, then by box and
 * filter, and leave the exact geometry to the last test.
 */
#include "rigid_impl/space/RI_SweepPhase.h"

#include <cassert>

#include "rigid/geom/Mat23.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_Ray.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/space/RI_TwinOutput.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

using util::RI_Flags;

// The pool of spare entries is shared by all spaces, so its draining is registered with the
// context and not tied to the life of one broadphase.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SweepData::clearPool>()))

bool RI_SweepData::gt(const RI_SweepData& other) const noexcept { return aabb->minx > other.aabb->minx; }

void RI_SweepData::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_SweepPhase::RI_SweepPhase(RI_Space* owner) {
    space = owner;
    is_sweep = true;
    sweep = this;
}

RI_SweepPhase::~RI_SweepPhase() {
    // The world empties its broadphase (its `clear`) before it lets go of it.
    assert(!list && "a broadphase is cleared before it goes");
}

// Puts the shape at the head whatever its x, which costs the same for a list of any length; the
// next re-sort moves it into place. The count is raised inside the capacity test: with no room
// yet, the first shape reserves 2, and a third that finds room for 2 reserves 6.
void RI_SweepPhase::insert_(shape::RI_Shape* shape) {
    // The sort's array takes its room as shapes join, not in a step.
    if (sorting.capacity() < ++entries) sorting.reserve(2 * entries);
    RI_SweepData* entry = util::ri_takeFree(RI_SweepData::ri_pool);
    shape->sweep = entry;
    entry->shape = shape;
    // The entry points at the shape's own box, so new numbers in that box are seen at the next
    // re-sort without touching the entry.
    entry->aabb = shape->aabb.get();
    entry->prev = nullptr;
    entry->next = list;
    if (list) list->prev = entry;
    list = entry;
}

// Unlinks the entry through its own links, with no search, and leaves the rest in order. The shape
// must be in this list: its entry is read without a null test.
void RI_SweepPhase::remove_(shape::RI_Shape* shape) {
    RI_SweepData* entry = shape->sweep;
    // An entry without a predecessor is the head, so the list itself must move on.
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    shape->sweep = nullptr;
    --entries;
    // The links have been read by now; the entry is reset before it goes to the pool, where the
    // next insertion may take it.
    entry->free();
    util::ri_pushFree(RI_SweepData::ri_pool, entry);
}

// Refreshes the box only; the entry keeps its place until the next re-sort. During the continuous
// pass the box is left as it stands.
void RI_SweepPhase::sync_(shape::RI_Shape* shape) {
    if (!space->continuous) shape->validate_aabb();
}

// Validation comes first because it refreshes the boxes whose minimum x the sort compares. It does
// more than that: it may queue WAKE callbacks and drop unfit constraints, and the queries below
// run it too.
void RI_SweepPhase::sync_broadphase() {
    space->validation();
    if (list) resort();
}

// Sorts by the boxes as they are, so the caller must have brought them up to date.
void RI_SweepPhase::sync_broadphase_fast() {
    if (list) resort();
}

// An insertion sort, which costs little when the order has hardly changed since the last one. It
// may be noexcept because insertion has already reserved room for every entry, so filling the
// array does not allocate.
void RI_SweepPhase::resort() noexcept {
    // The list's entries in an array, so that the sort compares numbers
    // in line instead of reading each entry's box through two links.
    sorting.clear();
    for (RI_SweepData* d = list; d; d = d->next) sorting.push_back({d->aabb->minx, d});
    // Taken once the array is filled, since the pointer holds only while the storage stays put.
    SortEntry* e = sorting.data();
    const size_t count = sorting.size();
    bool moved = false;
    for (size_t i = 1; i < count; ++i) {
        if (e[i].minx > e[i - 1].minx) continue;
        // Equal keys count as out of place: an entry passes its
        // predecessor and stops there, so two entries with one minimum x
        // swap at every re-sort (what keeps the order of equal keys from
        // mattering).
        const SortEntry out = e[i];
        // The predecessor is already known to be no smaller, so the search starts at its slot.
        // With keys 1, 4, 2 the entry 2 starts at slot 1, finds 1 not greater and stays there; 4
        // shifts up, giving 1, 2, 4.
        size_t to = i - 1;
        while (to > 0 && e[to - 1].minx > out.minx) --to;
        for (size_t k = i; k > to; --k) e[k] = e[k - 1];
        e[to] = out;
        moved = true;
    }
    // With nothing moved the links already match the array and need no rewriting.
    if (!moved) return;
    list = e[0].entry;
    RI_SweepData* prev = nullptr;
    for (size_t i = 0; i < count; ++i) {
        RI_SweepData* d = e[i].entry;
        d->prev = prev;
        if (prev) prev->next = d;
        prev = d;
    }
    // Something moved, so there were at least two entries and prev is the last of them. Its old
    // link may still point into the list and must be cut, or a walk would not end.
    prev->next = nullptr;
}

// Visits each pair once, as the inner walk starts after d1. It sorts but does not refresh boxes,
// so validation must have run before, as it does in the step.
void RI_SweepPhase::broadphase(RI_Space* world, bool discrete) {
    // The loop below reads the head's next link at once, so an empty list has to leave here.
    if (!list) return;
    resort();
    for (RI_SweepData* d1 = list; d1->next; d1 = d1->next) {
        shape::RI_Shape* s1 = d1->shape;
        phys::RI_Body* b1 = s1->body;
        const double maxx = d1->aabb->maxx;
        // Later entries begin no further left, so the first one past maxx ends the walk. If d1
        // spans 0 to 2 and the next entries begin at 1, 2 and 3, the first two go on to the tests
        // and the third stops the search.
        for (RI_SweepData* d2 = d1->next; d2; d2 = d2->next) {
            // Entries that merely touch d1 in x still pair with it.
            if (d2->aabb->minx > maxx) break;
            shape::RI_Shape* s2 = d2->shape;
            phys::RI_Body* b2 = s2->body;
            if (b2 == b1) continue;
            if (b1->type == RI_Flags::id_BodyType_STATIC && b2->type == RI_Flags::id_BodyType_STATIC) continue;
            if (b1->component->sleeping && b2->component->sleeping) continue;
            // The x order says nothing about y, so that axis is tested here. The comparisons are
            // strict: boxes that just touch go on.
            if (s2->aabb->miny > s1->aabb->maxy || s1->aabb->miny > s2->aabb->maxy) continue;
            // False only when both bodies are dynamic; a dynamic body against a static or
            // kinematic one gives true.
            const bool stat = b1->type != RI_Flags::id_BodyType_DYNAMIC || b2->type != b1->type;
            if (discrete) {
                world->narrowPhase(s1, s2, stat, nullptr, false);
            } else if (!b1->sweepFrozen || !b2->sweepFrozen) {
                // The pair's interaction goes with it, as the tree's pairs
                // carry theirs: a sensor or fluid interaction already found
                // is not swept for again.
                world->continuousEvent(s1, s2, stat, RI_Space::arbiterBetween(s1, s2), false);
            }
        }
    }
}

// Each shape is told while its entry is still linked. The removal then moves the head on, which is
// what ends the loop.
void RI_SweepPhase::clear() {
    while (list) {
        shape::RI_Shape* s = list->shape;
        s->removedFromSpace();
        remove_(s);
    }
}

namespace {

using geom::RI_AABB;
using geom::RI_Collide;

// Box a lies inside box q, edges included.
bool sweepBoxInside(const RI_AABB& a, const RI_AABB& q) noexcept {
    return a.minx >= q.minx && a.miny >= q.miny && a.maxx <= q.maxx && a.maxy <= q.maxy;
}

// The box prefilter of the body, circle and shape queries; the window has
// already checked the entry's minimum x against the query's maximum.
bool sweepBoxMeets(const RI_AABB& a, const RI_AABB& q) noexcept {
    return a.maxy >= q.miny && q.maxy >= a.miny && a.maxx >= q.minx;
}

// A list given by the caller is added to, not emptied, so results follow whatever it already
// holds.
template <class List>
core::Ref<List> resultList(const core::Ref<List>& output) {
    return output ? output : core::make<List>();
}

core::Ref<rigid::phys::Body> publicBody(const shape::RI_Shape* s) { return s->body->wrapper(); }

}  // namespace

// Maximum x is not sorted, so the visitor must still test it. For a query from 10 to 12 and
// entries 0 to 3, 1 to 20 and 2 to 4, the first is skipped, the second starts the walk, and the
// third is visited although it ends at 4.
template <class Visit>
void RI_SweepPhase::visitWindow(const RI_AABB& q, Visit visit) {
    RI_SweepData* d = list;
    // Only the leading entries wholly left of the query are skipped.
    while (d && d->aabb->maxx < q.minx) d = d->next;
    for (; d && d->aabb->minx <= q.maxx; d = d->next) visit(d);
}

// Without containment one shape that passes is enough to report its body. With it, a shape that
// fails takes the body out again and bars it for the rest of the walk, so the outcome does not
// depend on the order in which the shapes come.
template <class Inside>
core::Ref<rigid::phys::BodyList> RI_SweepPhase::bodiesInRegion(const RI_AABB& q, bool containment,
                                                               dynamics::RI_InteractionFilter* filter,
                                                               const core::Ref<rigid::phys::BodyList>& output,
                                                               Inside inside) {
    core::Ref<rigid::phys::BodyList> ret = resultList(output);
    // Made at the first query and kept for later ones.
    if (!failed) failed = core::make<rigid::phys::BodyList>();
    visitWindow(q, [&](RI_SweepData* d) {
        shape::RI_Shape* s = d->shape;
        if (!sweepBoxMeets(*d->aabb, q) || !filterAccepts(filter, s)) return;
        const core::Ref<rigid::phys::Body> b = publicBody(s);
        if (!containment) {
            // A body already listed is skipped before the exact test, which is the dearer of the
            // two.
            if (!ret->has(b) && inside(s)) ret->push(b);
            return;
        }
        // A body is reported when none of its candidate shapes falls out.
        if (failed->has(b)) return;
        if (inside(s)) {
            if (!ret->has(b)) ret->push(b);
        } else {
            ret->remove(b);
            failed->push(b);
        }
    });
    // Bodies left here would be passed over by the next containment query.
    failed->clear();
    return ret;
}

// The region's box must be current when this is called, since it bounds the walk. A shape has one
// entry, so no check for duplicates is needed.
core::Ref<rigid::shape::ShapeList> RI_SweepPhase::shapesInRegion(const shape::RI_Shape* region, bool containment,
                                                                 dynamics::RI_InteractionFilter* filter,
                                                                 const core::Ref<rigid::shape::ShapeList>& output) {
    const RI_AABB& q = *region->aabb;
    core::Ref<rigid::shape::ShapeList> ret = resultList(output);
    visitWindow(q, [&](RI_SweepData* d) {
        shape::RI_Shape* s = d->shape;
        if (!sweepBoxMeets(*d->aabb, q) || !filterAccepts(filter, s)) return;
        const bool hit = containment ? RI_Collide::containTest(region, s) : RI_Collide::testCollide_safe(s, region);
        if (hit) ret->push(s->wrapper());
    });
    return ret;
}

// Starts at the head, because a wide entry that begins far left may still reach x, and stops at
// the first that begins beyond it. Points on a box's edge count as inside.
template <class Visit>
void RI_SweepPhase::visitUnderPoint(double x, double y, Visit visit) {
    for (RI_SweepData* d = list; d && d->aabb->minx <= x; d = d->next) {
        const RI_AABB& a = *d->aabb;
        if (x <= a.maxx && a.miny <= y && y <= a.maxy) visit(d->shape);
    }
}

core::Ref<rigid::shape::ShapeList> RI_SweepPhase::shapesUnderPoint(double x, double y,
                                                                   dynamics::RI_InteractionFilter* filter,
                                                                   const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    core::Ref<rigid::shape::ShapeList> ret = resultList(output);
    visitUnderPoint(x, y, [&](shape::RI_Shape* s) {
        if (filterAccepts(filter, s) && RI_Collide::shapeContains(s, x, y)) ret->push(s->wrapper());
    });
    return ret;
}

core::Ref<rigid::phys::BodyList> RI_SweepPhase::bodiesUnderPoint(double x, double y,
                                                                 dynamics::RI_InteractionFilter* filter,
                                                                 const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    core::Ref<rigid::phys::BodyList> ret = resultList(output);
    visitUnderPoint(x, y, [&](shape::RI_Shape* s) {
        const core::Ref<rigid::phys::Body> b = publicBody(s);
        // The cheap tests stand first, so the exact one runs only for bodies not yet found.
        if (!ret->has(b) && filterAccepts(filter, s) && RI_Collide::shapeContains(s, x, y)) ret->push(b);
    });
    return ret;
}

core::Ref<rigid::shape::ShapeList> RI_SweepPhase::shapesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                               dynamics::RI_InteractionFilter* filter,
                                                               const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    // The query box is loaded into a shape kept for this purpose, since the exact tests take
    // shapes. The reference q points into that shape and holds the values of this query until
    // another one reloads it.
    updateAABBShape(aabb);
    const shape::RI_Shape* box = aabbShape->ri_inner.get();
    const RI_AABB& q = *box->aabb;
    core::Ref<rigid::shape::ShapeList> ret = resultList(output);
    visitWindow(q, [&](RI_SweepData* d) {
        shape::RI_Shape* s = d->shape;
        if (!filterAccepts(filter, s)) return;
        const RI_AABB& a = *d->aabb;
        bool hit;
        // Strict asks for exact geometry, otherwise boxes decide alone. A box wholly inside the
        // query must meet it, so the exact collision is spared: for a query from 0 to 10 on both
        // axes, a box from 2 to 4 is a hit at once, while one from 8 to 12 needs the test.
        if (strict && containment)
            hit = RI_Collide::containTest(box, s);
        else if (strict)
            hit = sweepBoxInside(a, q) || (a.intersect(q) && RI_Collide::testCollide_safe(s, box));
        else if (containment)
            hit = sweepBoxInside(a, q);
        else
            hit = a.intersect(q);
        if (hit) ret->push(s->wrapper());
    });
    return ret;
}

// The reference returned points into the shared query shape, so it is to be used before the next
// box query.
const RI_AABB& RI_SweepPhase::twinQueryBox(geom::RI_AABB* aabb) {
    sync_broadphase();
    updateAABBShape(aabb);
    return *aabbShape->ri_inner->aabb;
}

// Gives the shapes that a box query with neither strict nor containment would find, with no
// filter.
void RI_SweepPhase::shapeTwinsInAABB(geom::RI_AABB* aabb, util::RIList_RI_Shape& out) {
    const RI_AABB& q = twinQueryBox(aabb);
    RI_TwinOutput<shape::RI_Shape> shapes(out);
    visitWindow(q, [&](RI_SweepData* d) {
        if (d->aabb->intersect(q)) shapes.add(d->shape);
    });
}

// Follows the body query's rule without exact tests: one shape whose box lies inside is enough,
// and a body with several such shapes is added once.
void RI_SweepPhase::bodyTwinsInAABB(geom::RI_AABB* aabb, util::RIList_RI_Body& out) {
    const RI_AABB& q = twinQueryBox(aabb);
    RI_TwinOutput<phys::RI_Body> bodies(out);
    visitWindow(q, [&](RI_SweepData* d) {
        if (sweepBoxMeets(*d->aabb, q) && sweepBoxInside(*d->aabb, q)) bodies.addBodyOnce(d->shape->body);
    });
}

core::Ref<rigid::phys::BodyList> RI_SweepPhase::bodiesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                             dynamics::RI_InteractionFilter* filter,
                                                             const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    updateAABBShape(aabb);
    const shape::RI_Shape* box = aabbShape->ri_inner.get();
    const RI_AABB& q = *box->aabb;
    // A body query without exact tests counts only shapes whose boxes lie
    // inside, with or without containment.
    return bodiesInRegion(q, containment, filter, output, [&](const shape::RI_Shape* s) {
        // Containment still matters here. A body with one box inside the query and another only
        // crossing its edge is reported without containment and dropped with it.
        if (!strict) return sweepBoxInside(*s->aabb, q);
        return containment ? RI_Collide::containTest(box, s) : RI_Collide::testCollide_safe(s, box);
    });
}

// The circle becomes a shape so that the general region query can serve it. Its box only picks
// candidates; a shape in a corner of that box, outside the circle, is turned down by the exact
// test.
core::Ref<rigid::shape::ShapeList> RI_SweepPhase::shapesInCircle(double x, double y, double r, bool containment,
                                                                 dynamics::RI_InteractionFilter* filter,
                                                                 const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    updateCircShape(x, y, r);
    const shape::RI_Shape* circle = circShape->ri_inner.get();
    return shapesInRegion(circle, containment, filter, output);
}

core::Ref<rigid::phys::BodyList> RI_SweepPhase::bodiesInCircle(double x, double y, double r, bool containment,
                                                               dynamics::RI_InteractionFilter* filter,
                                                               const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    updateCircShape(x, y, r);
    const shape::RI_Shape* circle = circShape->ri_inner.get();
    return bodiesInRegion(*circle->aabb, containment, filter, output, [&](const shape::RI_Shape* s) {
        return containment ? RI_Collide::containTest(circle, s) : RI_Collide::testCollide_safe(s, circle);
    });
}

core::Ref<rigid::shape::ShapeList> RI_SweepPhase::shapesInShape(shape::RI_Shape* shape, bool containment,
                                                                dynamics::RI_InteractionFilter* filter,
                                                                const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    // The query shape need not belong to a body that the space's validation walks, so it is
    // validated separately before its box is read.
    validateShape(shape);
    return shapesInRegion(shape, containment, filter, output);
}

core::Ref<rigid::phys::BodyList> RI_SweepPhase::bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                              dynamics::RI_InteractionFilter* filter,
                                                              const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    validateShape(shape);
    return bodiesInRegion(*shape->aabb, containment, filter, output, [&](const shape::RI_Shape* s) {
        return containment ? RI_Collide::containTest(shape, s) : RI_Collide::testCollide_safe(s, shape);
    });
}

// The limit is passed by pointer so that a visitor which lowers it shortens the walk under way;
// null means that every entry in reach is visited.
template <class Visit>
void RI_SweepPhase::visitAlongRay(const geom::RI_Ray& ray, const RI_AABB& r, const double* limit, Visit visit) {
    if (ray.dirx == 0) {
        // A vertical ray meets only entries that begin at or left of it.
        for (RI_SweepData* d = list; d && d->aabb->minx <= r.minx; d = d->next) visit(d);
    } else if (ray.dirx > 0) {
        // No entry beginning beyond the x reached at the current limit can
        // be hit nearer than it: a single cast's walk shortens as it finds
        // nearer hits.
        for (RI_SweepData* d = list; d && d->aabb->minx <= r.maxx; d = d->next) {
            // With the origin at 0, a direction x of 0.5 and a limit of 10, entries beginning at 5
            // or beyond end the walk. After a hit at distance 4 the bound falls to 2.
            if (limit && !(d->aabb->minx < ray.originx + ray.dirx * *limit)) break;
            visit(d);
        }
    } else if (ray.dirx < 0) {
        // Leftwards, any entry that begins before the ray's box ends may
        // reach back across the ray, however far left it begins: the walk
        // goes back to the head with no early stop.
        RI_SweepData* last = nullptr;
        // Finds the rightmost entry that begins within reach, so that the second walk can follow
        // the ray's own direction through the prev links.
        for (RI_SweepData* d = list; d && d->aabb->minx <= r.maxx; d = d->next) last = d;
        for (RI_SweepData* d = last; d; d = d->prev) visit(d);
    }
    // A NaN direction walks nothing.
}

// Returns null both when the ray can hit nothing and when nothing was hit. The limit starts at the
// ray's maximum distance and is shared by the walk, the box test and the cast, so each nearer hit
// narrows all three.
core::Ref<rigid::geom::RayResult> RI_SweepPhase::rayCast(geom::RI_Ray* ray, bool inner,
                                                         dynamics::RI_InteractionFilter* filter) {
    sync_broadphase();
    ray->validate_dir();
    if (!ray->canHit()) return nullptr;
    core::Ref<RI_AABB> r = ray->rayAABB();
    double limit = ray->maxdist;
    core::Ref<rigid::geom::RayResult> best;
    visitAlongRay(*ray, *r, &limit, [&](RI_SweepData* d) {
        shape::RI_Shape* s = d->shape;
        if (!d->aabb->intersect(*r) || !filterAccepts(filter, s)) return;
        // The box is entered before the shape: no nearer hit inside it.
        const double t = ray->aabbsect(*d->aabb);
        // Written as a negation so that a NaN distance is turned away along with negative ones and
        // those at or past the limit.
        if (!(t >= 0 && t < limit)) return;
        keepNearer(best, castShape(*ray, s, inner, limit), limit);
    });
    // The walk reads this box to its end, so it goes back only now; the early return above comes
    // before the box is taken.
    RI_AABB::giveBack(r);
    return best;
}

// Differs from the single cast in having no limit that shrinks: a hit on one shape does not hide
// those behind it.
core::Ref<rigid::geom::RayResultList> RI_SweepPhase::rayMultiCast(geom::RI_Ray* ray, bool inner,
                                                                  dynamics::RI_InteractionFilter* filter,
                                                                  const core::Ref<rigid::geom::RayResultList>& output) {
    sync_broadphase();
    ray->validate_dir();
    core::Ref<rigid::geom::RayResultList> out = resultList(output);
    // A ray that can hit nothing still yields a list, the caller's own or an empty one, not null.
    if (!ray->canHit()) return out;
    core::Ref<RI_AABB> r = ray->rayAABB();
    visitAlongRay(*ray, *r, nullptr, [&](RI_SweepData* d) {
        shape::RI_Shape* s = d->shape;
        if (!d->aabb->intersect(*r) || !filterAccepts(filter, s)) return;
        if (!(ray->aabbsect(*d->aabb) >= 0)) return;
        castShapeAll(*ray, s, inner, out.get());
    });
    RI_AABB::giveBack(r);
    return out;
}

}  // namespace rigid_impl::space
