/*
 * Keeps a vector's three numbers in its twin and builds the length, copying and text operations on
 * the component getters and setters. A getter runs the twin's validate hook and then reads; a
 * setter stores first and answers through the getter. get and dispose move vectors out of and into
 * the public pool, so one object may serve several users in turn.
 */
#include "rigid/geom/Vec3.h"

#include <cmath>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid_impl/util/RI_PubPool.h"

namespace rigid::geom {

using rigid_impl::util::RI_PubPool;

Vec3::Vec3(double x, double y, double z) {
    auto t = core::make<rigid_impl::geom::RI_Vec3>();
    t->outer = this;
    // The setters below write through ri_inner, so the twin must be attached before they run.
    ri_inner = std::move(t);
    set_x(x);
    set_y(y);
    set_z(z);
}

Vec3::~Vec3() {
    // The twin outlives this vector if something else still holds it, so its back pointer is
    // cleared, but only while it names this vector.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<Vec3> Vec3::get(double x, double y, double z) {
    core::Ref<Vec3> v = RI_PubPool::poolVec3.take();
    if (!v) v = core::make<Vec3>();
    v->setxyz(x, y, z);
    v->ri_inner->immutable = false;
    v->ri_inner->_validate = nullptr;
    return v;
}

double Vec3::get_x() const {
    ri_inner->validate();
    return ri_inner->x;
}

double Vec3::get_y() const {
    ri_inner->validate();
    return ri_inner->y;
}

double Vec3::get_z() const {
    ri_inner->validate();
    return ri_inner->z;
}

double Vec3::set_x(double v) {
    ri_inner->x = v;
    return get_x();
}

double Vec3::set_y(double v) {
    ri_inner->y = v;
    return get_y();
}

double Vec3::set_z(double v) {
    ri_inner->z = v;
    return get_z();
}

void Vec3::dispose() {
    // A vector the engine lends read-only (a body's constraint velocity) keeps
    // its refresh hook; pooling it would hand that to the next taker.
    if (ri_inner->immutable) throw core::Error("Error: This Vec3 belongs to a physics object and cannot be disposed");
    // The pool refuses a vector that is already in it (disposed twice).
    RI_PubPool::poolVec3.giveBack(this);
}

// Each component is read twice, so a hook runs six times per call. For (1, 2, 2) the result is (1
// + 4) + 4 = 9.
double Vec3::lsq() const {
    double x1 = get_x();
    double x2 = get_x();
    double y1 = get_y();
    double y2 = get_y();
    double z1 = get_z();
    double z2 = get_z();
    return (x1 * x2 + y1 * y2) + z1 * z2;
}

double Vec3::get_length() const { return std::sqrt(lsq()); }

double Vec3::set_length(double length) {
    // The current length must not be zero, because the factor divides by it. Setting (3, 4, 0) to
    // length 10 gives a factor of 2 and so (6, 8, 0).
    double s = length / get_length();
    set_x(get_x() * s);
    set_y(get_y() * s);
    set_z(get_z() * s);
    return get_length();
}

core::Ref<Vec3> Vec3::set(const core::Ref<Vec3>& vector) {
    if (!vector) throw core::Error("Error: Vec3::set needs a Vec3, not null");
    double x = vector->get_x();
    double y = vector->get_y();
    double z = vector->get_z();
    return setxyz(x, y, z);
}

core::Ref<Vec3> Vec3::setxyz(double x, double y, double z) {
    set_x(x);
    set_y(y);
    set_z(z);
    return core::Ref<Vec3>(this);
}

core::Ref<Vec2> Vec3::xy(bool weak) const {
    double x = get_x();
    double y = get_y();
    return Vec2::get(x, y, weak);
}

std::string Vec3::toString() const {
    double x = get_x();
    double y = get_y();
    double z = get_z();
    return "{ x: " + core::formatFloat(x) + " y: " + core::formatFloat(y) + " z: " + core::formatFloat(z) + " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Vec3, "rigid.geom.Vec3", core::Object)
RI_FACADE_MAKER(rigid::geom::Vec3)
