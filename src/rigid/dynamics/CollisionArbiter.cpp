/*
 * Answers questions about a collision by reading its internal collision arbiter, reached in one
 * place through `col`. Contacts and normal are wrapped on first request and the wrapper is kept
 * there for later calls. Impulses are gathered from up to two contacts with the static helpers of
 * Contact, which work on plain structs. Material values pass through two helpers that bring the
 * arbiter's properties up to date around a read or a write. The class registration at the end
 * exposes the same methods by name.
 */
#include "rigid/dynamics/CollisionArbiter.h"

#include "rigid/dynamics/Contact.h"
#include "rigid/dynamics/ContactList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Edge.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;

// Dereferences `colarb` without a test, so the twin must be a collision arbiter.
RI_ColArbiter& CollisionArbiter::col() const { return *twin().colarb; }

core::Ref<ContactList> CollisionArbiter::get_contacts() {
    RI_ColArbiter& a = col();
    // The wrapper list is set up once and stored on the internal arbiter, so repeated calls return
    // the same object.
    if (!a.wrap_contacts) a.setupcontacts();
    return a.wrap_contacts;
}

core::Ref<geom::Vec2> CollisionArbiter::get_normal() {
    RI_ColArbiter& a = col();
    // `getnormal` is called for its effect of filling `wrap_normal`, which is what gets returned.
    if (!a.wrap_normal) a.getnormal();
    return a.wrap_normal;
}

double CollisionArbiter::get_radius() const { return col().radius; }

// Finds the reference edge that belongs to one of the two shapes. Since the first edge may lie on
// either shape, it is matched by its polygon and not by position.
core::Ref<shape::Edge> CollisionArbiter::referenceEdge(const core::Ref<shape::Shape>& shape) const {
    const RI_ColArbiter& a = col();
    // A missing first edge ends the search, whatever the second edge holds.
    if (!a.ref_edge1_) return nullptr;
    const rigid_impl::shape::RI_Shape& s = *shape->ri_inner;
    // The type is tested first, so the polygon is compared only for shapes that are polygons. For
    // a polygon against a circle with just the first edge set, the polygon's shape gets that edge;
    // the circle fails the test and falls through to the second edge, which is null.
    if (s.type == rigid_impl::util::RI_Flags::id_ShapeType_POLYGON && a.ref_edge1_->polygon == s.polygon)
        return a.ref_edge1_->wrapper();
    return a.ref_edge2_ ? a.ref_edge2_->wrapper() : nullptr;
}

core::Ref<shape::Edge> CollisionArbiter::get_referenceEdge1() const { return referenceEdge(get_shape1()); }
core::Ref<shape::Edge> CollisionArbiter::get_referenceEdge2() const { return referenceEdge(get_shape2()); }

// The `!=` between the two null tests is an exclusive or: exactly one reference edge must exist.
// With both edges or neither, this and `secondVertex` are both false, as they are when
// `ref_vertex_` is neither -1 nor 1.
bool CollisionArbiter::firstVertex() const {
    const RI_ColArbiter& a = col();
    return (a.ref_edge1_ != nullptr) != (a.ref_edge2_ != nullptr) && a.ref_vertex_ == -1;
}

bool CollisionArbiter::secondVertex() const {
    const RI_ColArbiter& a = col();
    return (a.ref_edge1_ != nullptr) != (a.ref_edge2_ != nullptr) && a.ref_vertex_ == 1;
}

// Adds up what `perContact` answers for each contact in use. The helpers return plain structs, so
// only the final sum takes a vector from the pool.
template <class PerContact>
core::Ref<geom::Vec3> CollisionArbiter::sumOverContacts(const core::Ref<phys::Body>& body, bool onlyFresh,
                                                        PerContact perContact) {
    const RI_ColArbiter& a = col();
    Contact::Impulse sum;
    auto add = [&](const RI_Contact* c) {
        // A missing contact adds nothing, so an arbiter without contacts yields a zero vector.
        if (!c || (onlyFresh && !c->fresh)) return;
        const Contact::Impulse i = perContact(*c, body.get());
        sum.x += i.x;
        sum.y += i.y;
        sum.z += i.z;
    };
    add(a.oc1);
    // `hc2` says whether the second contact is in use; `oc2` is left out of the sum while it is
    // false, even if the pointer is set.
    if (a.hc2) add(a.oc2);
    return geom::Vec3::get(sum.x, sum.y, sum.z);
}

// `body` is handed on as it is, null included; the helper picks the sign and the lever arm from
// it.
core::Ref<geom::Vec3> CollisionArbiter::normalImpulse(const core::Ref<phys::Body>& body, bool onlyFresh) {
    return sumOverContacts(body, onlyFresh, &Contact::normalOf);
}

core::Ref<geom::Vec3> CollisionArbiter::tangentImpulse(const core::Ref<phys::Body>& body, bool onlyFresh) {
    return sumOverContacts(body, onlyFresh, &Contact::tangentOf);
}

core::Ref<geom::Vec3> CollisionArbiter::totalImpulse(const core::Ref<phys::Body>& body, bool onlyFresh) {
    return sumOverContacts(body, onlyFresh, &Contact::totalOf);
}

double CollisionArbiter::rollingImpulse(const core::Ref<phys::Body>& body, bool onlyFresh) {
    const RI_ColArbiter& a = col();
    // The rolling impulse belongs to the arbiter; the first contact answers it.
    if (!a.oc1 || (onlyFresh && !a.oc1->fresh)) return 0;
    return Contact::rollingOf(*a.oc1, body.get());
}

namespace {

// A material value: the arbiter's properties are brought up to date first.
double readMaterial(RI_ColArbiter& a, double RI_ColArbiter::*field) {
    // The refresh has to come before the read, or a value mixed from earlier materials could be
    // returned. The member pointer lets one helper serve all four properties.
    a.validate_props();
    return a.*field;
}

// A value set on the arbiter: kept (no longer mixed from the shapes'
// materials) until the arbiter retires; the others are brought up to date.
double writeMaterial(RI_ColArbiter& a, double RI_ColArbiter::*field, bool RI_ColArbiter::*userdef, double value) {
    // Value and flag are both written before the refresh. Were the flag still false at that point,
    // the refresh would mix this property from the shapes' materials again and overwrite the new
    // value.
    a.*field = value;
    a.*userdef = true;
    a.validate_props();
    return value;
}

}  // namespace

// The public elasticity is the internal `restitution`.
double CollisionArbiter::get_elasticity() { return readMaterial(col(), &RI_ColArbiter::restitution); }

double CollisionArbiter::set_elasticity(double value) {
    // The field and its `userdef` flag must name the same property, here and in the other setters;
    // a mixed pair would pin one value while the one just set is mixed again.
    return writeMaterial(col(), &RI_ColArbiter::restitution, &RI_ColArbiter::userdef_restitution, value);
}

double CollisionArbiter::get_dynamicFriction() { return readMaterial(col(), &RI_ColArbiter::dyn_fric); }

double CollisionArbiter::set_dynamicFriction(double value) {
    return writeMaterial(col(), &RI_ColArbiter::dyn_fric, &RI_ColArbiter::userdef_dyn_fric, value);
}

double CollisionArbiter::get_staticFriction() { return readMaterial(col(), &RI_ColArbiter::stat_fric); }

double CollisionArbiter::set_staticFriction(double value) {
    return writeMaterial(col(), &RI_ColArbiter::stat_fric, &RI_ColArbiter::userdef_stat_fric, value);
}

double CollisionArbiter::get_rollingFriction() { return readMaterial(col(), &RI_ColArbiter::rfric); }

double CollisionArbiter::set_rollingFriction(double value) {
    return writeMaterial(col(), &RI_ColArbiter::rfric, &RI_ColArbiter::userdef_rfric, value);
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(
    rigid::dynamics::CollisionArbiter, "rigid.dynamics.CollisionArbiter", rigid::dynamics::Arbiter,
    [](core::ClassInfo& c) {
        using T = rigid::dynamics::CollisionArbiter;
        // Contacts and normal go through lambdas on a mutable object because their getters are not
        // const: they may create the wrapper. The const getters below can be bound directly. Each
        // cast relies on the object being a CollisionArbiter.
        c.property("contacts", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_contacts()); });
        c.property("normal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_normal()); });
        c.accessor("radius", &T::get_radius);
        c.accessor("referenceEdge1", &T::get_referenceEdge1);
        c.accessor("referenceEdge2", &T::get_referenceEdge2);
        // Writable properties convert the incoming value with `asFloat` and drop the setter's
        // return value.
        c.property(
            "elasticity", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_elasticity()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_elasticity(v.asFloat()); });
        c.property(
            "dynamicFriction", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_dynamicFriction()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_dynamicFriction(v.asFloat()); });
        c.property(
            "staticFriction", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_staticFriction()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_staticFriction(v.asFloat()); });
        c.property(
            "rollingFriction", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_rollingFriction()); },
            [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_rollingFriction(v.asFloat()); });
        // The getters and setters are registered as callable methods too, so a property and its
        // method form run the same code. The vertex tests and impulse queries exist only as
        // methods.
        c.function("get_contacts", &T::get_contacts);
        c.function("get_normal", &T::get_normal);
        c.function("get_radius", &T::get_radius);
        c.function("get_referenceEdge1", &T::get_referenceEdge1);
        c.function("get_referenceEdge2", &T::get_referenceEdge2);
        c.function("firstVertex", &T::firstVertex);
        c.function("secondVertex", &T::secondVertex);
        c.function("normalImpulse", &T::normalImpulse);
        c.function("tangentImpulse", &T::tangentImpulse);
        c.function("totalImpulse", &T::totalImpulse);
        c.function("rollingImpulse", &T::rollingImpulse);
        c.function("get_elasticity", &T::get_elasticity);
        c.function("set_elasticity", &T::set_elasticity);
        c.function("get_dynamicFriction", &T::get_dynamicFriction);
        c.function("set_dynamicFriction", &T::set_dynamicFriction);
        c.function("get_staticFriction", &T::get_staticFriction);
        c.function("set_staticFriction", &T::set_staticFriction);
        c.function("get_rollingFriction", &T::get_rollingFriction);
        c.function("set_rollingFriction", &T::set_rollingFriction);
    })
RI_FACADE_MAKER(rigid::dynamics::CollisionArbiter)
