/*
 * Creates bodies, binds them to their engine twins and changes their type, compound and space. The
 * twin holds the state, so the getters here read it and answer with shared or wrapped public
 * objects. The setters for type, compound and space first call the twin's midstep check, then
 * compare with the present value, and at the end read the result back from the twin. Moves between
 * compounds and spaces go through the owners' body lists, and a type change inside a space goes
 * through RI_WorldSeam.
 */
#include "rigid/phys/Body.h"

#include <cmath>
#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Body;
using rigid_impl::util::RI_Flags;
using rigid_impl::util::RI_WorldSeam;

Body::Body(const core::Ref<BodyType>& type, const core::Ref<geom::Vec2>& position) {
    if (position) geom::Vec2::requireLive(position.get(), "Body");
    auto twin = core::make<RI_Body>();
    bindTwin(twin.get());
    if (position) {
        const double x = position->readX();
        const double y = position->readY();
        rigid_impl::util::ri_requireFinite(x, "Body::position");
        rigid_impl::util::ri_requireFinite(y, "Body::position");
        twin->posx = x;
        twin->posy = y;
    }
    // A new record has no type yet: the type is always written.
    twin->immutable_midstep("Body::type");
    // A null type means DYNAMIC here, whereas null given to set_type makes the body static.
    storeType(type ? type : BodyType::get_DYNAMIC());
    // Released only after its numbers have been read, since a pooled vector may be handed to
    // another user.
    if (position) geom::Vec2::releaseWeak(position);
    twin->insert_cbtype(rigid_impl::callbacks::RI_CbType::anyBody());
}

Body::Body(RI_Body* twin) { bindTwin(twin); }

// A list may keep the twin after this facade is gone. Clearing the back pointer stops the twin
// from naming a dead object; the test leaves a pointer to another facade alone.
Body::~Body() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// Both references hold the same record, once as a body and once as an interactor, and must stay in
// step. The twin's pointers back do not own the facade, or the two would keep each other alive.
void Body::bindTwin(RI_Body* twin) {
    ri_inner = core::Ref<RI_Body>(twin);
    ri_inner_i = core::Ref<rigid_impl::phys::RI_Interactor>(twin);
    twin->outer = this;
    twin->outer_i = this;
}

core::Ref<BodyType> Body::get_type() { return core::Ref<BodyType>(RI_Body::types(ri_inner->type)); }

// Types are matched by identity against the shared objects. The id starts as STATIC, so null or an
// unknown object falls through to it.
void Body::storeType(const core::Ref<BodyType>& type) {
    RI_Body& b = *ri_inner;
    int32_t id = RI_Flags::id_BodyType_STATIC;
    if (type == BodyType::get_DYNAMIC())
        id = RI_Flags::id_BodyType_DYNAMIC;
    else if (type == BodyType::get_KINEMATIC())
        id = RI_Flags::id_BodyType_KINEMATIC;
    // Only a body in a space loses its velocities on becoming static; outside a space they are
    // kept.
    if (id == RI_Flags::id_BodyType_STATIC && b.space) {
        b.velx = 0;
        b.vely = 0;
        b.angvel = 0;
    }
    b.invalidate_type();
    // Inside a space the new id is handed to the seam instead of being written here, so the space
    // takes part in the change. With no space there is nothing to inform and the field is set
    // directly.
    if (b.space)
        RI_WorldSeam::transmitType(b.space, &b, id);
    else
        b.type = id;
}

core::Ref<BodyType> Body::set_type(const core::Ref<BodyType>& type) {
    ri_inner->immutable_midstep("Body::type");
    // Setting the present type again skips storeType, so nothing is invalidated or transmitted.
    if (type != get_type()) storeType(type);
    return get_type();
}

bool Body::get_isBullet() const { return ri_inner->bulletEnabled; }
bool Body::set_isBullet(bool isBullet) { return ri_inner->bulletEnabled = isBullet; }
bool Body::get_disableCCD() const { return ri_inner->disableCCD; }
bool Body::set_disableCCD(bool disableCCD) { return ri_inner->disableCCD = disableCCD; }

bool Body::isStatic() const { return ri_inner->isStatic(); }
bool Body::isDynamic() const { return ri_inner->isDynamic(); }
bool Body::isKinematic() const { return ri_inner->isKinematic(); }

core::Ref<shape::ShapeList> Body::get_shapes() { return ri_inner->wrap_shapes; }

core::Ref<Compound> Body::get_compound() { return ri_inner->compound ? ri_inner->compound->wrapper() : nullptr; }

core::Ref<Compound> Body::set_compound(const core::Ref<Compound>& compound) {
    ri_inner->immutable_midstep("Body::compound");
    core::Ref<Compound> cur = get_compound();
    if (cur != compound) {
        // Holds this facade while the lists change, since the old compound's list may have held
        // another reference. The body leaves its old compound before it joins the new one, as it
        // may be in only one; null just takes it out.
        core::Ref<Body> self(this);
        if (cur) cur->get_bodies()->remove(self);
        if (compound) compound->get_bodies()->add(self);
    }
    return get_compound();
}

core::Ref<space::Space> Body::get_space() {
    return ri_inner->space ? core::Ref<space::Space>(RI_WorldSeam::outer(ri_inner->space)) : nullptr;
}

core::Ref<space::Space> Body::set_space(const core::Ref<space::Space>& space) {
    ri_inner->immutable_midstep("Body::space");
    RI_Body& b = *ri_inner;
    // Naming the present space leaves the body where it is, with no removal and no second
    // insertion.
    if (space == get_space()) return get_space();
    core::Ref<Body> self(this);
    if (b.space) {
        // The flag is cleared while the body is still in its old space, before the removal runs. A
        // body in a space must have a component, as it is used here without a test.
        b.component->woken = false;
        RI_WorldSeam::wrap_bodies(b.space)->remove(self);
    }
    if (space) RI_WorldSeam::wrap_bodies(RI_WorldSeam::inner(space.get()))->add(self);
    return get_space();
}

bool Body::get_isSleeping() const { return ri_inner->component && ri_inner->component->sleeping; }

core::Ref<constraint::ConstraintList> Body::get_constraints() {
    RI_Body& b = *ri_inner;
    // The list is made on the first request and kept on the twin, so later calls answer the same
    // object, even through a new facade.
    if (!b.wrap_constraints) b.wrap_constraints = rigid_impl::util::RI_ConstraintList::get(b.constraints, true);
    return b.wrap_constraints;
}

core::Ref<Body> Body::copy() { return ri_inner->copy(); }

core::Ref<BodyList> Body::connectedBodies(int32_t depth, const core::Ref<BodyList>& output) {
    return ri_inner->connectedBodies(depth, output);
}

std::string Body::toString() const {
    const RI_Body& b = *ri_inner;
    const std::string id = core::formatInt(b.id);
    // Tested before the type, because a world body would otherwise be printed by its type. A
    // dynamic body with id 7 gives "(dynamic)#7".
    if (b.world) return "(space::world)#" + id;
    if (b.isDynamic()) return "(dynamic)#" + id;
    if (b.isStatic()) return "(static)#" + id;
    return "(kinematic)#" + id;
}

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::Body, "rigid.phys.Body", rigid::phys::Interactor, [](core::ClassInfo& c) {
    using T = rigid::phys::Body;
    c.field("debugDraw", &T::debugDraw);
    c.property(
        "rotation", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_rotation()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_rotation(v.asFloat()); });
    c.property(
        "position", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_position()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_position(v.as<rigid::geom::Vec2>()); });
    c.property(
        "velocity", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_velocity()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_velocity(v.as<rigid::geom::Vec2>()); });
    // Shapes and mass are registered with a getter alone, so they can be read by name but not
    // assigned, although set_mass exists for direct callers.
    c.property("shapes", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shapes()); });
    c.property("mass", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_mass()); });
})
RI_FACADE_MAKER(rigid::phys::Body)
