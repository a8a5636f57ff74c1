#pragma once
// The public physics world: a space that steps bodies in time.
//
// A program makes a space, fills it through its lists (bodies, compounds,
// constraints, listeners), and advances it with `step`; the handlers of
// body, constraint and interaction listeners run at the end of that call, in
// the order their events arose, and may change the world. Pre-handlers run
// in the middle of the step and may not change its membership.
//
// A facade over rigid_impl::space::RI_Space (`ri_inner`), which owns every
// collection and does all the work. The views it shows (gravity, lists, the
// world body) are made once and the same objects answered every time.
//
// Ownership: the space owns its twin; the twin points back through `outer`,
// cleared by the destructor. When the space goes, its members leave it as by
// `clear` (no events), so bodies and listeners the program keeps are left in
// no world.

#include <cstdint>

#include "../../rigid_impl/space/RI_Space.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "rigid/geom/Vec2.h"
#include "rigid/space/Broadphase.h"

namespace rigid::phys {
class Body;
class BodyList;
class CompoundList;
}  // namespace rigid::phys
namespace rigid::constraint {
class ConstraintList;
}
namespace rigid::callbacks {
class ListenerList;
class InteractionType;
}  // namespace rigid::callbacks
namespace rigid::shape {
class Shape;
class ShapeList;
}  // namespace rigid::shape
namespace rigid::dynamics {
class InteractionFilter;
}
namespace rigid::geom {
class AABB;
class ConvexResult;
class ConvexResultList;
class Ray;
class RayResult;
class RayResultList;
}  // namespace rigid::geom

namespace rigid::space {

class Space : public core::Object {
    CORE_CLASS(Space)
public:
    // A space with the given gravity ((0, 0) when null; a weak vector goes
    // back to its pool) and broadphase (the bounding-box trees when null).
    explicit Space(const core::Ref<geom::Vec2>& gravity = nullptr, const core::Ref<Broadphase>& broadphase = nullptr);
    ~Space() override;

    core::Ref<rigid_impl::space::RI_Space> ri_inner;

    core::Ref<core::Record> get_userData();
    // A live view: writing it (or setting the property) changes the gravity
    // and wakes every body of the space.
    core::Ref<geom::Vec2> get_gravity();
    core::Ref<geom::Vec2> set_gravity(const core::Ref<geom::Vec2>& gravity);
    core::Ref<Broadphase> get_broadphase();
    bool get_sortContacts();
    bool set_sortContacts(bool sortContacts);
    double get_worldAngularDrag();
    double set_worldAngularDrag(double drag);
    double get_worldLinearDrag();
    double set_worldLinearDrag(double drag);
    core::Ref<phys::CompoundList> get_compounds();
    core::Ref<phys::BodyList> get_bodies();
    core::Ref<phys::BodyList> get_liveBodies();
    core::Ref<constraint::ConstraintList> get_constraints();
    core::Ref<constraint::ConstraintList> get_liveConstraints();
    // Each body of the space (its own first, then those of its compounds,
    // depth first), each constraint likewise, each compound before the
    // compounds nested in it.
    void visitBodies(const core::Ref<core::Function>& lambda);
    void visitConstraints(const core::Ref<core::Function>& lambda);
    void visitCompounds(const core::Ref<core::Function>& lambda);
    // The space's own static body, in none of its lists.
    core::Ref<phys::Body> get_world();
    core::Ref<callbacks::ListenerList> get_listeners();
    // Every active arbiter of the world as one read-only list, made on the
    // first read and the same object after.
    core::Ref<dynamics::ArbiterList> get_arbiters();
    // Empties the space: every member leaves without events and the clock
    // starts again; gravity, drags and the views stay.
    void clear();
    // Makes room now for as many bodies, of one shape each, as the space
    // will hold at once, so that neither their joining nor the steps that
    // meet them take anything from the heap (until the space holds more).
    // Those it does not hold now may be made later: there is room for
    // their body records too, beyond the bodies alive now (their shapes'
    // records are the maker's to make room for). Nothing for 0 or less.
    void reserve(int32_t bodies);
    // Advances the space by deltaTime seconds (positive and finite).
    void step(double deltaTime, int32_t velocityIterations = 10, int32_t positionIterations = 10);
    int32_t get_timeStamp();
    double get_elapsedTime();
    // The interaction the two shapes (both on bodies) would have now:
    // SENSOR, FLUID, COLLISION or null.
    core::Ref<callbacks::InteractionType> interactionType(const core::Ref<shape::Shape>& shape1,
                                                          const core::Ref<shape::Shape>& shape2);

    // Spatial queries (SpaceQueries.cpp): the shapes, or the bodies, under a
    // point, in a box, in a circle, in a shape or in a body's shapes. A
    // filter lets a shape take part only when it could collide with it. Hits
    // are appended to `output` (a new list when null), which is returned and
    // never cleared; only a body query with containment takes out a body it
    // finds not wholly inside. A body query never adds a body the list holds.
    // `strict` false compares boxes only. Weak vector arguments go back to
    // their pools. Queries and casts may run in listener handlers; from a
    // pre-handler (the space is mid-step then) they raise core::Error. They
    // never step the space. A query or cast shape may be on a body of
    // another space, or of none: it is searched against this space.
    core::Ref<shape::ShapeList> shapesUnderPoint(const core::Ref<geom::Vec2>& point,
                                                 const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                                 const core::Ref<shape::ShapeList>& output = nullptr);
    core::Ref<phys::BodyList> bodiesUnderPoint(const core::Ref<geom::Vec2>& point,
                                               const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                               const core::Ref<phys::BodyList>& output = nullptr);
    // The box must have a positive, finite width and height.
    core::Ref<shape::ShapeList> shapesInAABB(const core::Ref<geom::AABB>& aabb, bool containment = false,
                                             bool strict = true,
                                             const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                             const core::Ref<shape::ShapeList>& output = nullptr);
    core::Ref<phys::BodyList> bodiesInAABB(const core::Ref<geom::AABB>& aabb, bool containment = false,
                                           bool strict = true,
                                           const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                           const core::Ref<phys::BodyList>& output = nullptr);
    // The radius must be positive and finite.
    core::Ref<shape::ShapeList> shapesInCircle(const core::Ref<geom::Vec2>& position, double radius,
                                               bool containment = false,
                                               const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                               const core::Ref<shape::ShapeList>& output = nullptr);
    core::Ref<phys::BodyList> bodiesInCircle(const core::Ref<geom::Vec2>& position, double radius,
                                             bool containment = false,
                                             const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                             const core::Ref<phys::BodyList>& output = nullptr);
    // The query shape must be on a body (of this space, another or none);
    // when it is in this space it finds itself.
    core::Ref<shape::ShapeList> shapesInShape(const core::Ref<shape::Shape>& shape, bool containment = false,
                                              const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                              const core::Ref<shape::ShapeList>& output = nullptr);
    core::Ref<phys::BodyList> bodiesInShape(const core::Ref<shape::Shape>& shape, bool containment = false,
                                            const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                            const core::Ref<phys::BodyList>& output = nullptr);
    // A shape query per shape of the body, in its shape order: a shape that
    // meets two of them is listed twice; a body is listed once.
    core::Ref<shape::ShapeList> shapesInBody(const core::Ref<phys::Body>& body,
                                             const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                             const core::Ref<shape::ShapeList>& output = nullptr);
    core::Ref<phys::BodyList> bodiesInBody(const core::Ref<phys::Body>& body,
                                           const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                           const core::Ref<phys::BodyList>& output = nullptr);
    // The shape (on a body) moved with its body's current velocities for
    // deltaTime (finite, not negative): the earliest hit, or null; every hit,
    // one per shape, inserted into `output` by time (after equal times).
    // Shapes of the cast body and shapes it already touches are not hit.
    // With `liveSweep` the other bodies move with their own velocities too.
    // Every body is back where it was afterwards.
    core::Ref<geom::ConvexResult> convexCast(const core::Ref<shape::Shape>& shape, double deltaTime,
                                             bool liveSweep = false,
                                             const core::Ref<dynamics::InteractionFilter>& filter = nullptr);
    core::Ref<geom::ConvexResultList> convexMultiCast(const core::Ref<shape::Shape>& shape, double deltaTime,
                                                      bool liveSweep = false,
                                                      const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                                      const core::Ref<geom::ConvexResultList>& output = nullptr);
    // The nearest hit within the ray's maximum distance, or null; every hit
    // inserted into `output` by distance (after hits at an equal distance).
    // With `inner` a ray also hits a boundary it crosses from inside. A ray
    // without a usable direction (zero or not finite), without reach (a
    // maximum distance of 0 or less, or NaN) or without a finite origin hits
    // nothing and raises no error.
    core::Ref<geom::RayResult> rayCast(const core::Ref<geom::Ray>& ray, bool inner = false,
                                       const core::Ref<dynamics::InteractionFilter>& filter = nullptr);
    core::Ref<geom::RayResultList> rayMultiCast(const core::Ref<geom::Ray>& ray, bool inner = false,
                                                const core::Ref<dynamics::InteractionFilter>& filter = nullptr,
                                                const core::Ref<geom::RayResultList>& output = nullptr);
};

}  // namespace rigid::space
