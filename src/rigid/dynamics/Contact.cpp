/*
 * Reports the state of one contact point and turns the solver's accumulated scalars into impulse
 * vectors. The static helpers do the arithmetic on an internal contact: they find its collision
 * arbiter, take the normal from there, and choose sign and lever arm by body. The member queries
 * call them on their own twin and wrap the result in a pooled vector, while CollisionArbiter calls
 * them directly to build sums.
 */
#include "rigid/dynamics/Contact.h"

#include "core/Error.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_Arbiter;
using rigid_impl::dynamics::RI_ColArbiter;
using rigid_impl::dynamics::RI_Contact;

Contact::~Contact() {
    // The back pointer is cleared only if it still names this facade; otherwise the destructor
    // would cut off another facade bound to the same contact.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

RI_Contact& Contact::twin() const {
    if (!ri_inner) throw core::Error("Error: This Contact has no internal contact; contacts are made by the engine");
    return *ri_inner;
}

namespace {

// The collision arbiter that holds the contact; null for a pooled contact.
const RI_ColArbiter* arbiterOf(const RI_Contact& c) { return c.arbiter ? c.arbiter->colarb : nullptr; }

// Whether `body` is the arbiter's first body (the other cases, null
// included, answer for the second body).
bool isFirst(const RI_ColArbiter& a, const phys::Body* body) { return body && a.b1 && body->ri_inner.get() == a.b1; }

}  // namespace

// The impulse acts along the normal, positive on the second body and negated on the first. The
// angular part is the cross product of lever arm and impulse. With normal (0, 1), `jnAcc` 5 and
// first lever arm (2, 0), the first body gets (0, -5) and -5 * (1 * 2 - 0) = -10.
Contact::Impulse Contact::normalOf(const RI_Contact& c, const phys::Body* body) {
    const RI_ColArbiter* a = arbiterOf(c);
    // Without a collision arbiter there is no normal to work with, so the default zero impulse is
    // returned.
    if (!a) return {};
    const double jn = c.inner.jnAcc;
    const double nx = a->nx;
    const double ny = a->ny;
    if (!body) return {jn * nx, jn * ny, 0};
    const rigid_impl::dynamics::RI_IContact& s = c.inner;
    if (isFirst(*a, body)) return {-jn * nx, -jn * ny, -jn * (ny * s.r1x - nx * s.r1y)};
    return {jn * nx, jn * ny, jn * (ny * s.r2x - nx * s.r2y)};
}

// The tangent is the normal turned a quarter turn, (-ny, nx). Crossing a lever arm with it gives
// nx * rx + ny * ry, which is why the angular terms look like a dot product. With normal (0, 1)
// and `jtAcc` 3, a null body reads (-3, 0, 0).
Contact::Impulse Contact::tangentOf(const RI_Contact& c, const phys::Body* body) {
    const RI_ColArbiter* a = arbiterOf(c);
    if (!a) return {};
    const double jt = c.inner.jtAcc;
    const double nx = a->nx;
    const double ny = a->ny;
    if (!body) return {-jt * ny, jt * nx, 0};
    const rigid_impl::dynamics::RI_IContact& s = c.inner;
    if (isFirst(*a, body)) return {jt * ny, -jt * nx, -jt * (nx * s.r1x + ny * s.r1y)};
    return {-jt * ny, jt * nx, jt * (nx * s.r2x + ny * s.r2y)};
}

Contact::Impulse Contact::totalOf(const RI_Contact& c, const phys::Body* body) {
    const RI_ColArbiter* a = arbiterOf(c);
    if (!a) return {};
    const double jn = c.inner.jnAcc;
    const double jt = c.inner.jtAcc;
    const double jr = a->jrAcc;
    // Normal and tangent parts are combined in world axes first. With normal (1, 0), `jnAcc` 4 and
    // `jtAcc` 2 this gives (4, 2); the first body then gets (-4, -2), and a first lever arm of (0,
    // 1) makes its angular part 4 - jr.
    const double x = jn * a->nx - jt * a->ny;
    const double y = jn * a->ny + jt * a->nx;
    if (!body) return {x, y, jr};
    const rigid_impl::dynamics::RI_IContact& s = c.inner;
    if (isFirst(*a, body)) return {-x, -y, -(y * s.r1x - x * s.r1y) - jr};
    return {x, y, jr + (y * s.r2x - x * s.r2y)};
}

double Contact::rollingOf(const RI_Contact& c, const phys::Body* body) {
    const RI_ColArbiter* a = arbiterOf(c);
    if (!a) return 0;
    return isFirst(*a, body) ? -a->jrAcc : a->jrAcc;
}

core::Ref<CollisionArbiter> Contact::get_arbiter() const {
    const RI_Contact& c = twin();
    // The type test is what makes the static cast below valid, since `wrapper` returns a facade of
    // the general arbiter type.
    if (!c.arbiter || c.arbiter->type != RI_Arbiter::COL) return nullptr;
    // The facade is made on first request and is the arbiter's collision face.
    return core::Ref<CollisionArbiter>(static_cast<CollisionArbiter*>(c.arbiter->wrapper().get()));
}

// `dist` is a signed separation: -0.5 means the surfaces overlap by 0.5, hence the change of sign.
double Contact::get_penetration() const { return -twin().dist; }

core::Ref<geom::Vec2> Contact::get_position() {
    RI_Contact& c = twin();
    // The wrapper is created on first request and stored on the internal contact for later calls.
    if (!c.wrap_position) c.getposition();
    return c.wrap_position;
}

bool Contact::get_fresh() const { return twin().fresh; }

double Contact::get_friction() const { return twin().inner.friction; }

core::Ref<geom::Vec3> Contact::normalImpulse(const core::Ref<phys::Body>& body) {
    // `twin` raises for an unbound facade before a vector is taken from the pool.
    const Impulse i = normalOf(twin(), body.get());
    return geom::Vec3::get(i.x, i.y, i.z);
}

core::Ref<geom::Vec3> Contact::tangentImpulse(const core::Ref<phys::Body>& body) {
    const Impulse i = tangentOf(twin(), body.get());
    return geom::Vec3::get(i.x, i.y, i.z);
}

double Contact::rollingImpulse(const core::Ref<phys::Body>& body) { return rollingOf(twin(), body.get()); }

core::Ref<geom::Vec3> Contact::totalImpulse(const core::Ref<phys::Body>& body) {
    const Impulse i = totalOf(twin(), body.get());
    return geom::Vec3::get(i.x, i.y, i.z);
}

std::string Contact::toString() const {
    const RI_Contact& c = twin();
    if (!c.arbiter || c.arbiter->cleared) return "{object-pooled}";
    return "{Contact}";
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::Contact, "rigid.dynamics.Contact", core::Object, [](core::ClassInfo& c) {
    using T = rigid::dynamics::Contact;
    c.field("ri_inner", &T::ri_inner);
    c.accessor("arbiter", &T::get_arbiter);
    c.accessor("penetration", &T::get_penetration);
    // Position needs a lambda on a mutable object, as its getter may create the wrapper; the const
    // getters are bound directly.
    c.property("position", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_position()); });
    c.accessor("fresh", &T::get_fresh);
    c.accessor("friction", &T::get_friction);
    c.function("get_arbiter", &T::get_arbiter);
    c.function("get_penetration", &T::get_penetration);
    c.function("get_position", &T::get_position);
    c.function("get_fresh", &T::get_fresh);
    c.function("normalImpulse", &T::normalImpulse);
    c.function("tangentImpulse", &T::tangentImpulse);
    c.function("rollingImpulse", &T::rollingImpulse);
    c.function("totalImpulse", &T::totalImpulse);
    c.function("get_friction", &T::get_friction);
})
RI_FACADE_MAKER(rigid::dynamics::Contact)
