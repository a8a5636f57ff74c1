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

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "rigid/geom/Vec2.h"
#include "rigid/space/Broadphase.h"
#include "rigid_impl/space/RI_Space.h"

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
}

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
    // Advances the space by deltaTime seconds (positive and finite).
    void step(double deltaTime, int32_t velocityIterations = 10, int32_t positionIterations = 10);
    int32_t get_timeStamp();
    double get_elapsedTime();
    // The interaction the two shapes (both on bodies) would have now:
    // SENSOR, FLUID, COLLISION or null.
    core::Ref<callbacks::InteractionType> interactionType(const core::Ref<shape::Shape>& shape1,
                                                          const core::Ref<shape::Shape>& shape2);
};

}  // namespace rigid::space
