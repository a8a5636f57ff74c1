/*
 * Gives program-defined constraints their public side: default hooks, body registration and
 * vectors that report their changes. The base owns the internal record, created with the row count
 * and velocity-only choice, and this class keeps a typed reference to it. Subclasses route body
 * changes through registerBody_ and setting changes through invalidate_, which both apply the
 * midstep guard before touching the record.
 */
#include "rigid/constraint/UserConstraint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/geom/RI_Vec2.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_UserConstraint;

UserConstraint::UserConstraint(int32_t dimensions, bool velocityOnly)
    : Constraint(core::make<RI_UserConstraint>(dimensions, velocityOnly)) {
    ri_inner_zn = core::Ref<RI_UserConstraint>(static_cast<RI_UserConstraint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
}

core::Ref<geom::MatMN> UserConstraint::impulse() {
    // A count of zero or below gives a matrix with no rows and skips the loop; a count of 3 gives
    // a 3×1 column.
    const int32_t n = ri_inner_zn->dim > 0 ? ri_inner_zn->dim : 0;
    auto m = core::make<geom::MatMN>(n, 1);
    for (int32_t i = 0; i < n; ++i) m->setx(i, 0, ri_inner_zn->jAcc[static_cast<size_t>(i)]);
    return m;
}

core::Ref<geom::Vec3> UserConstraint::bodyImpulse(const core::Ref<phys::Body>& body) {
    requireBody(body, "UserConstraint::bodyImpulse");
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<geom::Vec2> UserConstraint::bindVec2_() {
    auto v = geom::Vec2::get(0, 0);
    rigid_impl::geom::RI_Vec2& t = *v->ri_inner;
    // The vector is marked as in use and its change callback is bound to the record, not to this
    // facade.
    t._inuse = true;
    t._invalidate =
        rigid_impl::util::RI_Fn<void(rigid_impl::geom::RI_Vec2*)>::bind<&RI_UserConstraint::bindVec2_invalidate>(
            ri_inner_zn.get());
    // The record keeps a reference to each bound vector, so the vector lives on even if the
    // subclass drops its own.
    ri_inner_zn->ri_bound.push_back(v);
    return v;
}

core::Ref<UserConstraint> UserConstraint::copy_() { return nullptr; }
void UserConstraint::broken_() {}
void UserConstraint::validate_() {}
void UserConstraint::draw_(util::Debug*) {}
void UserConstraint::prepare_() {}
// Without an override, the solver's array keeps whatever it held when passed in; the same holds
// for the other array hooks.
void UserConstraint::position_(std::vector<double>&) {}
void UserConstraint::velocity_(std::vector<double>&) {}
void UserConstraint::eff_mass_(std::vector<double>&) {}
void UserConstraint::clamp_(std::vector<double>&) {}
void UserConstraint::impulse_(std::vector<double>&, const core::Ref<phys::Body>&, const core::Ref<geom::Vec3>&) {}

void UserConstraint::invalidate_() {
    ri_inner_zn->immutable_midstep("UserConstraint::invalidate()");
    // Outside a space, or while inactive, a change wakes nothing.
    if (ri_inner_zn->active && ri_inner_zn->space) ri_inner_zn->wake();
}

core::Ref<phys::Body> UserConstraint::registerBody_(const core::Ref<phys::Body>& oldBody,
                                                    const core::Ref<phys::Body>& newBody) {
    RI_UserConstraint& t = *ri_inner_zn;
    t.immutable_midstep("UserConstraint::registerBody(..)");
    // Covers null for null as well; leaving here keeps the role counts unchanged and wakes nobody.
    if (oldBody.get() == newBody.get()) return newBody;
    // The old role goes before the new one is added. If body A fills two roles and one passes to
    // B, a single removal leaves A registered for the other. A null on either side simply skips
    // that half.
    if (oldBody) {
        (void)t.remBody(oldBody->ri_inner.get());
        if (t.active && t.space) oldBody->ri_inner->wake();
    }
    if (newBody) t.addBody(newBody->ri_inner.get());
    t.wake();
    if (newBody) newBody->ri_inner->wake();
    return newBody;
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::UserConstraint, "rigid.constraint.UserConstraint", rigid::constraint::Constraint)
