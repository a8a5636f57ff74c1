#pragma once
// The interface between a world and its broadphase, the structure that keeps
// every shape of the world by its box and reports the shape pairs whose boxes
// overlap. A world owns exactly one broadphase, made with it, and reaches it
// only through these operations: shapes enter and leave (`insert`,
// `remove`), a shape's box is brought up to date after it moved (`sync`), the
// step asks once for the candidate pairs and the continuous pass once more
// (`broadphase`), and the spatial queries and ray casts are forwarded here.
//
// The base implements what every broadphase shares: the dispatch of `insert`
// and `remove`, `sync` (the shape's box update and, for the tree broadphase,
// the queueing of its leaf), the two temporary query shapes resized to the box
// or circle of the current query so that those queries use the ordinary
// shape tests, and `validateShape`, which brings all world data of a query
// shape up to date.
//
// Ownership: the world owns its broadphase; `space` points back to it. The
// temporary shapes (each on a static body of its own that is in no world) and
// the scratch matrix are made on first use and kept for the broadphase's life.

#include "../util/RI_ElementTypes.h"
#include "../util/RI_PublicSeams.h"
#include "core/Object.h"

namespace rigid::geom {
class Ray;
}  // namespace rigid::geom
namespace rigid_impl::dynamics {
class RI_InteractionFilter;
}  // namespace rigid_impl::dynamics
namespace rigid_impl::geom {
class RI_AABB;
class RI_Ray;
}  // namespace rigid_impl::geom
namespace rigid_impl::util {
template <class E>
class RIList;
}  // namespace rigid_impl::util

namespace rigid_impl::space {

class RI_Space;
class RI_SweepPhase;
class RI_DynAABBPhase;

class RI_Broadphase : public core::Object {
public:
    ~RI_Broadphase() override;

    RI_Space* space = nullptr;
    bool is_sweep = false;
    // Exactly one is set, to this broadphase itself, as `is_sweep` tells.
    RI_SweepPhase* sweep = nullptr;
    RI_DynAABBPhase* dynab = nullptr;
    core::Ref<rigid::shape::Shape> aabbShape;
    core::Ref<rigid::geom::Mat23> matrix;
    core::Ref<rigid::shape::Shape> circShape;
    // The static bodies that carry the temporary shapes: a shape whose body
    // went would keep no world data.
    core::Ref<rigid::phys::Body> aabbBody;
    core::Ref<rigid::phys::Body> circBody;

    // The shape joins or leaves the broadphase (the concrete broadphase's
    // `insert_` and `remove_`).
    void insert(shape::RI_Shape* shape);
    void remove(shape::RI_Shape* shape);
    // Room for as many shapes as given to be in the broadphase at once, so
    // that their joining takes none (the tree broadphase's arrays).
    void reserve(size_t shapes);
    // Brings the shape's world box up to date (not while the world's
    // continuous pass runs) and, in the tree broadphase, queues the shape's
    // leaf when it left its fat box or changed tree.
    void sync(shape::RI_Shape* shape);
    // Reports every candidate pair to the world's narrow phase (discrete) or
    // to its continuous events.
    virtual void broadphase(RI_Space* space, bool discrete);
    // The shape's sensing changed, or its body became dynamic: a pair it
    // had no need of may now interact. The tree broadphase, which makes no
    // pair of two shapes that can never interact, looks for the shape's
    // partners again in its next pass; the base (and the sweep, which looks
    // at every pair each pass) has nothing to do.
    virtual void searchAgain(shape::RI_Shape*) {}
    virtual void clear();
    virtual core::Ref<rigid::shape::ShapeList> shapesUnderPoint(double x, double y,
                                                                dynamics::RI_InteractionFilter* filter,
                                                                const core::Ref<rigid::shape::ShapeList>& output);
    virtual core::Ref<rigid::phys::BodyList> bodiesUnderPoint(double x, double y,
                                                              dynamics::RI_InteractionFilter* filter,
                                                              const core::Ref<rigid::phys::BodyList>& output);
    // Sizes the temporary box polygon to the box.
    void updateAABBShape(geom::RI_AABB* aabb);
    virtual core::Ref<rigid::shape::ShapeList> shapesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                            dynamics::RI_InteractionFilter* filter,
                                                            const core::Ref<rigid::shape::ShapeList>& output);
    virtual core::Ref<rigid::phys::BodyList> bodiesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                          dynamics::RI_InteractionFilter* filter,
                                                          const core::Ref<rigid::phys::BodyList>& output);
    // The twins that shapesInAABB(aabb, false, false, null) and
    // bodiesInAABB(aabb, false, false, null) would list, in the same order,
    // added at the end of the caller's list. No public object is made, so a
    // caller that keeps its list allocates nothing once the node pools are
    // warm (the debug drawer's culled walk). The base finds nothing.
    virtual void shapeTwinsInAABB(geom::RI_AABB* aabb, util::RIList<shape::RI_Shape>& out);
    virtual void bodyTwinsInAABB(geom::RI_AABB* aabb, util::RIList<phys::RI_Body>& out);
    // Sizes the temporary circle to centre (x, y) and radius r.
    void updateCircShape(double x, double y, double r);
    virtual core::Ref<rigid::shape::ShapeList> shapesInCircle(double x, double y, double r, bool containment,
                                                              dynamics::RI_InteractionFilter* filter,
                                                              const core::Ref<rigid::shape::ShapeList>& output);
    virtual core::Ref<rigid::phys::BodyList> bodiesInCircle(double x, double y, double r, bool containment,
                                                            dynamics::RI_InteractionFilter* filter,
                                                            const core::Ref<rigid::phys::BodyList>& output);
    // Brings every piece of the shape's world data up to date.
    void validateShape(shape::RI_Shape* s);
    virtual core::Ref<rigid::shape::ShapeList> shapesInShape(shape::RI_Shape* shape, bool containment,
                                                             dynamics::RI_InteractionFilter* filter,
                                                             const core::Ref<rigid::shape::ShapeList>& output);
    virtual core::Ref<rigid::phys::BodyList> bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                           dynamics::RI_InteractionFilter* filter,
                                                           const core::Ref<rigid::phys::BodyList>& output);
    // The nearest hit of the ray (or null), and every hit inserted into the
    // output list (a new one when null) by distance.
    virtual core::Ref<rigid::geom::RayResult> rayCast(geom::RI_Ray* ray, bool inner,
                                                      dynamics::RI_InteractionFilter* filter);
    virtual core::Ref<rigid::geom::RayResultList> rayMultiCast(geom::RI_Ray* ray, bool inner,
                                                               dynamics::RI_InteractionFilter* filter,
                                                               const core::Ref<rigid::geom::RayResultList>& output);

    // What both broadphases do with one candidate shape; the broadphases
    // differ only in how they find the candidates.
    // No filter takes every shape; sensor and fluid settings play no part.
    static bool filterAccepts(const dynamics::RI_InteractionFilter* filter, const shape::RI_Shape* s) noexcept;
    // The ray's nearest hit on the shape nearer than `limit`, or null.
    static core::Ref<rigid::geom::RayResult> castShape(geom::RI_Ray& ray, shape::RI_Shape* s, bool inner, double limit);
    // Every hit of the ray on the shape, inserted into the list by distance.
    static void castShapeAll(geom::RI_Ray& ray, shape::RI_Shape* s, bool inner, rigid::geom::RayResultList* list);
    // A single cast's step: a hit (when there is one) becomes the best so
    // far and `limit` shrinks to its distance; the best it replaces was
    // never handed out and goes back to its pool.
    static void keepNearer(core::Ref<rigid::geom::RayResult>& best, core::Ref<rigid::geom::RayResult> hit,
                           double& limit);

protected:
    RI_Broadphase() = default;
};

}  // namespace rigid_impl::space
