// The tree broadphase's spatial queries and ray casts.
//
// Every query first brings the world and the trees up to date, then walks
// the static tree and then the dynamic one with the broadphase's own stack
// (kept between calls, so a walk allocates nothing), dropping every subtree
// whose box misses the query box. A leaf's box is its fat box, so the exact
// tests decide. Results are appended to the caller's list in the order the
// walk meets them; a body query adds each body at most once.
#include <limits>

#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/geom/RI_Ray.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"
#include "rigid_impl/space/RI_TwinOutput.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

using geom::RI_AABB;
using geom::RI_Collide;
using util::RI_Flags;
using NodeList = util::RIList_RI_AABBNode;

namespace {

bool dqPointInBox(const RI_AABB& a, double x, double y) {
    return x >= a.minx && a.maxx >= x && y >= a.miny && a.maxy >= y;
}

bool dqOverlap(const RI_AABB& a, const RI_AABB& b) {
    return a.maxy >= b.miny && b.maxy >= a.miny && a.maxx >= b.minx && b.maxx >= a.minx;
}

bool dqContains(const RI_AABB& a, const RI_AABB& b) {
    return b.minx >= a.minx && b.miny >= a.miny && a.maxx >= b.maxx && a.maxy >= b.maxy;
}

// A leaf's fat box meets the query box up to FATTEN farther out than its
// shape does: only a shape whose own box meets the query box is a candidate.
// Otherwise a box query comparing boxes would report shapes lying outside
// the box, and a containment query would hold a shape that never came near
// the region against its body.
bool dqCandidate(const shape::RI_Shape& s, const RI_AABB& q) { return dqOverlap(*s.aabb, q); }

// The second child ends on top, so its subtree is visited first.
void dqPushChildren(NodeList& stack, const RI_AABBNode* c) {
    stack.add(c->child1);
    if (c->child2) stack.add(c->child2);
}

// Walks the static tree, then the dynamic one: each root goes on the stack
// and `visit` handles every node popped (pushing children as it likes).
template <class Visit>
void dqWalk(RI_DynAABBPhase& bp, NodeList& stack, Visit&& visit) {
    for (RI_AABBTree* tree : {bp.stree.get(), bp.dtree.get()}) {
        if (!tree->root) continue;
        stack.add(tree->root);
        while (!stack.empty()) {
            core::Ref<RI_AABBNode> c = stack.pop_unsafe();
            visit(c.get());
        }
    }
}

// The public objects, made anew for twins whose facade went (a program need
// not keep its shapes and bodies).
core::Ref<rigid::shape::Shape> dqPublic(const shape::RI_Shape* s) { return const_cast<shape::RI_Shape*>(s)->wrapper(); }
core::Ref<rigid::phys::Body> dqPublicBody(const shape::RI_Shape* s) { return s->body->wrapper(); }

// Turns shape hits into bodies. In overlap mode a body already in the output
// is not tested again. In containment mode a body must have every shape the
// walk reaches inside: one that is not takes the body out of the output
// (also when the caller put it there) and keeps it out until the end.
struct DqBodyCollector {
    rigid::phys::BodyList& out;
    rigid::phys::BodyList* failed;
    bool containment;

    template <class Test>
    void collect(const shape::RI_Shape* s, Test&& test) {
        core::Ref<rigid::phys::Body> b = dqPublicBody(s);
        if (!containment) {
            if (out.has(b)) return;
            if (test()) out.push(b);
            return;
        }
        if (failed->has(b)) return;
        if (test()) {
            if (!out.has(b)) out.push(b);
        } else {
            out.remove(b);
            failed->push(b);
        }
    }

    // A shape known to lie inside the region without a test.
    void collectInside(const shape::RI_Shape* s) {
        core::Ref<rigid::phys::Body> b = dqPublicBody(s);
        if (out.has(b) || (failed && failed->has(b))) return;
        out.push(b);
    }
};

bool dqPointTest(const shape::RI_Shape* s, double x, double y) {
    return s->type == RI_Flags::id_ShapeType_CIRCLE ? RI_Collide::circleContains(s->circle, x, y)
                                                    : RI_Collide::polyContains(s->polygon, x, y);
}

// The scratch lists are made on first use and then kept.
void dqEnsureStack(core::Ref<NodeList>& stack) {
    if (!stack) stack = core::make<NodeList>();
}

template <class L>
core::Ref<L> dqOutput(const core::Ref<L>& output) {
    return output ? output : core::make<L>();
}

}  // namespace

core::Ref<rigid::shape::ShapeList> RI_DynAABBPhase::shapesUnderPoint(double x, double y,
                                                                     dynamics::RI_InteractionFilter* filter,
                                                                     const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    core::Ref<rigid::shape::ShapeList> out = dqOutput(output);
    dqEnsureStack(treeStack);
    dqWalk(*this, *treeStack, [&](RI_AABBNode* c) {
        if (!dqPointInBox(c->syncedAABB(), x, y)) return;
        if (!c->isLeaf()) return dqPushChildren(*treeStack, c);
        const shape::RI_Shape* s = c->shape;
        if (RI_Broadphase::filterAccepts(filter, s) && dqPointTest(s, x, y)) out->push(dqPublic(s));
    });
    return out;
}

core::Ref<rigid::phys::BodyList> RI_DynAABBPhase::bodiesUnderPoint(double x, double y,
                                                                   dynamics::RI_InteractionFilter* filter,
                                                                   const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    core::Ref<rigid::phys::BodyList> out = dqOutput(output);
    dqEnsureStack(treeStack);
    DqBodyCollector bodies{*out, nullptr, false};
    dqWalk(*this, *treeStack, [&](RI_AABBNode* c) {
        if (!dqPointInBox(c->syncedAABB(), x, y)) return;
        if (!c->isLeaf()) return dqPushChildren(*treeStack, c);
        const shape::RI_Shape* s = c->shape;
        if (!RI_Broadphase::filterAccepts(filter, s)) return;
        bodies.collect(s, [&] { return dqPointTest(s, x, y); });
    });
    return out;
}

namespace {

// The box walk shared by the shape and body box queries. A node whose box
// lies inside the query box brings every leaf below it in at once (`inside`);
// a leaf that only meets it goes to `edge`.
template <class Inside, class Edge>
void dqBoxWalk(RI_DynAABBPhase& bp, const RI_AABB& q, dynamics::RI_InteractionFilter* filter, Inside&& inside,
               Edge&& edge) {
    NodeList& stack = *bp.treeStack;
    dqWalk(bp, stack, [&](RI_AABBNode* c) {
        if (dqContains(q, c->syncedAABB())) {
            if (c->isLeaf()) {
                if (RI_Broadphase::filterAccepts(filter, c->shape)) inside(c->shape);
                return;
            }
            NodeList& inner = *bp.treeStack2;
            inner.add(c);
            while (!inner.empty()) {
                core::Ref<RI_AABBNode> n = inner.pop_unsafe();
                if (!n->isLeaf()) {
                    dqPushChildren(inner, n.get());
                } else if (RI_Broadphase::filterAccepts(filter, n->shape)) {
                    inside(n->shape);
                }
            }
            return;
        }
        if (!dqOverlap(c->syncedAABB(), q)) return;
        if (!c->isLeaf()) return dqPushChildren(stack, c);
        if (dqCandidate(*c->shape, q) && RI_Broadphase::filterAccepts(filter, c->shape)) edge(c->shape);
    });
}

}  // namespace

core::Ref<rigid::shape::ShapeList> RI_DynAABBPhase::shapesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                                 dynamics::RI_InteractionFilter* filter,
                                                                 const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    updateAABBShape(aabb);
    const shape::RI_Shape* poly = aabbShape->ri_inner.get();
    const RI_AABB& q = *poly->aabb;
    core::Ref<rigid::shape::ShapeList> out = dqOutput(output);
    dqEnsureStack(treeStack);
    dqEnsureStack(treeStack2);
    auto add = [&](const shape::RI_Shape* s) { out->push(dqPublic(s)); };
    dqBoxWalk(*this, q, filter, add, [&](const shape::RI_Shape* s) {
        bool hit;
        if (!strict)
            hit = !containment || dqContains(q, *s->aabb);
        else if (!containment)
            hit = dqContains(q, *s->aabb) || RI_Collide::testCollide_safe(s, poly);
        else
            hit = RI_Collide::containTest(poly, s);
        if (hit) add(s);
    });
    return out;
}

core::Ref<rigid::phys::BodyList> RI_DynAABBPhase::bodiesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                               dynamics::RI_InteractionFilter* filter,
                                                               const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    updateAABBShape(aabb);
    const shape::RI_Shape* poly = aabbShape->ri_inner.get();
    const RI_AABB& q = *poly->aabb;
    core::Ref<rigid::phys::BodyList> out = dqOutput(output);
    if (!failed) failed = core::make<rigid::phys::BodyList>();
    dqEnsureStack(treeStack);
    dqEnsureStack(treeStack2);
    DqBodyCollector bodies{*out, failed.get(), containment};
    dqBoxWalk(
        *this, q, filter, [&](const shape::RI_Shape* s) { bodies.collectInside(s); },
        [&](const shape::RI_Shape* s) {
            bodies.collect(s, [&] {
                if (!strict) return dqContains(q, *s->aabb);
                return containment ? RI_Collide::containTest(poly, s) : RI_Collide::testCollide_safe(s, poly);
            });
        });
    failed->clear();
    return out;
}

const RI_AABB& RI_DynAABBPhase::twinQueryBox(geom::RI_AABB* aabb) {
    sync_broadphase();
    updateAABBShape(aabb);
    return *aabbShape->ri_inner->aabb;
}

void RI_DynAABBPhase::shapeTwinsInAABB(geom::RI_AABB* aabb, util::RIList_RI_Shape& out) {
    const RI_AABB& q = twinQueryBox(aabb);
    dqEnsureStack(treeStack);
    dqEnsureStack(treeStack2);
    RI_TwinOutput<shape::RI_Shape> shapes(out);
    auto add = [&](const shape::RI_Shape* s) { shapes.add(const_cast<shape::RI_Shape*>(s)); };
    dqBoxWalk(*this, q, nullptr, add, add);
}

void RI_DynAABBPhase::bodyTwinsInAABB(geom::RI_AABB* aabb, util::RIList_RI_Body& out) {
    const RI_AABB& q = twinQueryBox(aabb);
    dqEnsureStack(treeStack);
    dqEnsureStack(treeStack2);
    RI_TwinOutput<phys::RI_Body> bodies(out);
    dqBoxWalk(
        *this, q, nullptr, [&](const shape::RI_Shape* s) { bodies.addBodyOnce(s->body); },
        [&](const shape::RI_Shape* s) {
            if (dqContains(q, *s->aabb)) bodies.addBodyOnce(s->body);
        });
}

namespace {

// The circle and shape queries: every leaf whose box meets the query box is
// tested against the query shape, with no shortcut for inside subtrees.
template <class Leaf>
void dqShapeWalk(RI_DynAABBPhase& bp, const RI_AABB& q, dynamics::RI_InteractionFilter* filter, Leaf&& leaf) {
    NodeList& stack = *bp.treeStack;
    dqWalk(bp, stack, [&](RI_AABBNode* c) {
        if (!dqOverlap(c->syncedAABB(), q)) return;
        if (!c->isLeaf()) return dqPushChildren(stack, c);
        if (dqCandidate(*c->shape, q) && RI_Broadphase::filterAccepts(filter, c->shape)) leaf(c->shape);
    });
}

bool dqRegionTest(const shape::RI_Shape* region, const shape::RI_Shape* s, bool containment) {
    return containment ? RI_Collide::containTest(region, s) : RI_Collide::testCollide_safe(s, region);
}

core::Ref<rigid::shape::ShapeList> dqShapesIn(RI_DynAABBPhase& bp, const shape::RI_Shape* region, bool containment,
                                              dynamics::RI_InteractionFilter* filter,
                                              const core::Ref<rigid::shape::ShapeList>& output) {
    core::Ref<rigid::shape::ShapeList> out = dqOutput(output);
    dqEnsureStack(bp.treeStack);
    dqShapeWalk(bp, *region->aabb, filter, [&](const shape::RI_Shape* s) {
        if (dqRegionTest(region, s, containment)) out->push(dqPublic(s));
    });
    return out;
}

core::Ref<rigid::phys::BodyList> dqBodiesIn(RI_DynAABBPhase& bp, const shape::RI_Shape* region, bool containment,
                                            dynamics::RI_InteractionFilter* filter,
                                            const core::Ref<rigid::phys::BodyList>& output) {
    core::Ref<rigid::phys::BodyList> out = dqOutput(output);
    if (!bp.failed) bp.failed = core::make<rigid::phys::BodyList>();
    dqEnsureStack(bp.treeStack);
    DqBodyCollector bodies{*out, bp.failed.get(), containment};
    dqShapeWalk(bp, *region->aabb, filter, [&](const shape::RI_Shape* s) {
        bodies.collect(s, [&] { return dqRegionTest(region, s, containment); });
    });
    bp.failed->clear();
    return out;
}

}  // namespace

core::Ref<rigid::shape::ShapeList> RI_DynAABBPhase::shapesInCircle(double x, double y, double r, bool containment,
                                                                   dynamics::RI_InteractionFilter* filter,
                                                                   const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    updateCircShape(x, y, r);
    return dqShapesIn(*this, circShape->ri_inner.get(), containment, filter, output);
}

core::Ref<rigid::phys::BodyList> RI_DynAABBPhase::bodiesInCircle(double x, double y, double r, bool containment,
                                                                 dynamics::RI_InteractionFilter* filter,
                                                                 const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    updateCircShape(x, y, r);
    return dqBodiesIn(*this, circShape->ri_inner.get(), containment, filter, output);
}

core::Ref<rigid::shape::ShapeList> RI_DynAABBPhase::shapesInShape(shape::RI_Shape* shape, bool containment,
                                                                  dynamics::RI_InteractionFilter* filter,
                                                                  const core::Ref<rigid::shape::ShapeList>& output) {
    sync_broadphase();
    validateShape(shape);
    return dqShapesIn(*this, shape, containment, filter, output);
}

core::Ref<rigid::phys::BodyList> RI_DynAABBPhase::bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                                dynamics::RI_InteractionFilter* filter,
                                                                const core::Ref<rigid::phys::BodyList>& output) {
    sync_broadphase();
    validateShape(shape);
    return dqBodiesIn(*this, shape, containment, filter, output);
}

namespace {

// Links the node into the open list after every node entered at the same or
// a smaller distance, when the ray's line crosses its box and enters it
// nearer than `limit`.
void dqSeed(NodeList& open, const geom::RI_Ray& ray, RI_AABBNode* node, double limit) {
    if (!ray.aabbtest(node->syncedAABB())) return;
    const double t = ray.aabbsect(node->syncedAABB());
    if (!(t >= 0 && t < limit)) return;
    node->rayt = t;
    NodeList::Node* pre = nullptr;
    for (NodeList::Node* n = open.head; n && n->elt->rayt <= t; n = n->next) pre = n;
    open.insert(pre, node);
}

// The depth-first walk's rule: a node whose box the line crosses goes on the
// front of the list, when it is entered within the ray's reach.
void dqPushRay(NodeList& open, const geom::RI_Ray& ray, RI_AABBNode* node) {
    if (!ray.aabbtest(node->syncedAABB())) return;
    if (ray.maxdist < std::numeric_limits<double>::infinity()) {
        const double t = ray.aabbsect(node->syncedAABB());
        if (!(t >= 0 && t < ray.maxdist)) return;
    }
    open.add(node);
}

}  // namespace

core::Ref<rigid::geom::RayResult> RI_DynAABBPhase::rayCast(geom::RI_Ray* ray, bool inner,
                                                           dynamics::RI_InteractionFilter* filter) {
    dqEnsureStack(openlist);
    sync_broadphase();
    ray->validate_dir();
    if (!ray->canHit()) return nullptr;
    double limit = ray->maxdist;
    core::Ref<rigid::geom::RayResult> best;
    NodeList& open = *openlist;
    if (dtree->root) dqSeed(open, *ray, dtree->root, limit);
    if (stree->root) dqSeed(open, *ray, stree->root, limit);
    while (!open.empty()) {
        core::Ref<RI_AABBNode> c = open.pop_unsafe();
        // Every node still open is entered at least this far along.
        if (c->rayt >= limit) break;
        if (!c->isLeaf()) {
            dqSeed(open, *ray, c->child1, limit);
            dqSeed(open, *ray, c->child2, limit);
            continue;
        }
        shape::RI_Shape* s = c->shape;
        if (!filterAccepts(filter, s)) continue;
        // The line test is cheap beside a polygon's edge loop.
        if (s->type != RI_Flags::id_ShapeType_CIRCLE && !ray->aabbtest(*s->aabb)) continue;
        keepNearer(best, castShape(*ray, s, inner, limit), limit);
    }
    open.clear();
    return best;
}

core::Ref<rigid::geom::RayResultList> RI_DynAABBPhase::rayMultiCast(
    geom::RI_Ray* ray, bool inner, dynamics::RI_InteractionFilter* filter,
    const core::Ref<rigid::geom::RayResultList>& output) {
    dqEnsureStack(openlist);
    sync_broadphase();
    ray->validate_dir();
    core::Ref<rigid::geom::RayResultList> out = dqOutput(output);
    if (!ray->canHit()) return out;
    NodeList& open = *openlist;
    if (dtree->root) dqPushRay(open, *ray, dtree->root);
    if (stree->root) dqPushRay(open, *ray, stree->root);
    while (!open.empty()) {
        core::Ref<RI_AABBNode> c = open.pop_unsafe();
        if (!c->isLeaf()) {
            dqPushRay(open, *ray, c->child1);
            dqPushRay(open, *ray, c->child2);
            continue;
        }
        shape::RI_Shape* s = c->shape;
        if (!filterAccepts(filter, s)) continue;
        if (s->type != RI_Flags::id_ShapeType_CIRCLE && !ray->aabbtest(*s->aabb)) continue;
        castShapeAll(*ray, s, inner, out.get());
    }
    open.clear();
    return out;
}

}  // namespace rigid_impl::space
