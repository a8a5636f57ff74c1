/*
 * Solves a constraint whose mathematics the program supplies through hooks on outer_zn, such as
 * velocity_, position_ and eff_mass_, while softness, limits and accumulated impulses are handled
 * here. preStep factors the effective mass into L with solve; each applyImpulseVel then turns a
 * velocity error into impulses with transform and hands them to the bodies through applyRows.
 * applyImpulsePos refills Keff and L for the moved bodies, so it belongs after the step's velocity
 * passes. J, jOld, y and vec3 are scratch shared by the methods, and hold nothing between calls
 * that may be relied on.
 */
#include "rigid_impl/constraint/RI_UserConstraint.h"

#include <cmath>
#include <string>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/UserConstraint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::constraint {

RI_UserBody::RI_UserBody(int32_t cnt, phys::RI_Body* body) : cnt(cnt), body(body) {}

RI_UserConstraint::RI_UserConstraint(int32_t dimensions, bool velocityOnly)
    : dim(dimensions), velonly(velocityOnly), vec3(rigid::geom::Vec3::get(0, 0, 0)) {
    if (dim > maxRows)
        throw core::Error("Error: UserConstraint takes at most " + std::to_string(maxRows) + " rows, not " +
                          std::to_string(dim));
    // No rows, however few were asked for: the passes count down from dim.
    if (dim < 0) dim = 0;
    const size_t n = dim > 0 ? static_cast<size_t>(dim) : 0;
    jAcc.assign(n, 0);
    bias.assign(n, 0);
    // A full square stored by rows, although solve fills only the diagonal and what lies below it.
    // Three rows take 9 entries here and 6 in Keff.
    L.assign(n * n, 0);
    y.assign(n, 0);
    J.assign(n, 0);
    jOld.assign(n, 0);
    // Room for the packed upper triangle, so that the program's hook writes
    // into entries that exist.
    Keff.assign(n * (n + 1) / 2, 0);
}

RI_UserConstraint::~RI_UserConstraint() {
    // A bound vector can outlive the constraint, so its hooks must not be left pointing here.
    for (const auto& v : ri_bound) geom::RI_Vec2::detachHooks(v);
}

void RI_UserConstraint::ri_visitBodies(util::RI_Fn<void(phys::RI_Body*)> visit) const {
    for (const RI_UserBody& u : bodies)
        if (u.body) visit(u.body.get());
}

void RI_UserConstraint::activeBodies() {
    for (RI_UserBody& u : bodies) {
        if (!u.body) continue;
        u.body->constraints->add(this);
        u.body->constraintsChanged();
    }
}

void RI_UserConstraint::inactiveBodies() {
    for (RI_UserBody& u : bodies) {
        if (!u.body) continue;
        u.body->constraints->remove(this);
        u.body->constraintsChanged();
    }
}

// A body added again only raises its count. It stays a single entry, so it is listed once on the
// body and visited once by applyRows, and it takes as many calls of remBody to let it go.
void RI_UserConstraint::addBody(phys::RI_Body* b) {
    for (RI_UserBody& u : bodies) {
        if (u.body.get() != b) continue;
        ++u.cnt;
        return;
    }
    bodies.emplace_back(1, b);
    // Listed on its bodies for as long as it is in a space, active or not,
    // as every joint is.
    if (space && b) {
        b->constraints->add(this);
        b->constraintsChanged();
    }
}

bool RI_UserConstraint::remBody(phys::RI_Body* b) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (bodies[i].body.get() != b) continue;
        if (--bodies[i].cnt > 0) return true;
        // The entry dropped next may hold the last reference to the body, which is still needed
        // for the list update below.
        core::Ref<phys::RI_Body> gone = bodies[i].body;
        // The last entry fills the gap, so the order of the bodies is not kept.
        bodies[i] = bodies.back();
        bodies.pop_back();
        if (space && b) {
            b->constraints->remove(this);
            b->constraintsChanged();
        }
        return true;
    }
    return false;
}

void RI_UserConstraint::clearcache() {
    for (int32_t i = 0; i < dim; ++i) jAcc[static_cast<size_t>(i)] = 0;
    pre_dt = -1.0;
}

void RI_UserConstraint::validate() {
    for (const RI_UserBody& u : bodies)
        if (u.body->space != space)
            throw core::Error(
                "Error: Constraints must have each body within the same sapce to which the constraint has been "
                "assigned");
    outer_zn->validate_();
}

void RI_UserConstraint::wake_connected() {
    for (RI_UserBody& u : bodies)
        if (u.body && u.body->type == util::RI_Flags::id_BodyType_DYNAMIC) u.body->wake();
}

void RI_UserConstraint::forest() {
    space::RI_Component* self = component.get();
    for (RI_UserBody& u : bodies) {
        // Bodies that are not dynamic are left out, so that separate groups touching the same
        // static body are not merged through it.
        if (u.body->type != util::RI_Flags::id_BodyType_DYNAMIC) continue;
        space::RI_Component* x = u.body->component->find();
        // Looked up again for each body, since a unite in an earlier turn can change the root.
        space::RI_Component* y2 = self->find();
        if (x != y2) space::RI_Component::unite(x, y2);
    }
}

bool RI_UserConstraint::pair_exists(int32_t id, int32_t di) {
    // Each pair of entries is visited once, which is why both orders of the ids are compared.
    for (size_t i = 0; i < bodies.size(); ++i)
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            const int32_t a = bodies[i].body->id;
            const int32_t b = bodies[j].body->id;
            if ((a == id && b == di) || (a == di && b == id)) return true;
        }
    return false;
}

void RI_UserConstraint::broken() { outer_zn->broken_(); }

void RI_UserConstraint::draw(rigid::util::Debug* g) { outer_zn->draw_(g); }

core::Ref<rigid::constraint::Constraint> RI_UserConstraint::copy(CopyTable*, CopyTable*) {
    core::Ref<rigid::constraint::UserConstraint> ret = outer_zn->copy_();
    if (ret) copyto(ret.get());
    throw core::Error("not done yet");
}

// Whichever bound vector changed, the program gets the same call.
void RI_UserConstraint::bindVec2_invalidate(geom::RI_Vec2*) { outer_zn->invalidate_(); }

core::Ref<rigid::geom::Vec3> RI_UserConstraint::bodyImpulse(phys::RI_Body* b) {
    // The hook is handed a copy in J, so it cannot alter the accumulated impulses themselves.
    for (int32_t i = 0; i < dim; ++i) J[static_cast<size_t>(i)] = entry(jAcc, i);
    auto v = rigid::geom::Vec3::get(0, 0, 0);
    if (stepped) outer_zn->impulse_(J, b->wrapper(), v);
    fit(J);
    return v;
}

double RI_UserConstraint::lsq(const std::vector<double>& v) const {
    double s = 0;
    for (int32_t i = 0; i < dim; ++i) {
        const double e = entry(v, i);
        s += e * e;
    }
    return s;
}

// Scales the rows together, which keeps the vector's direction: (3, 4) with max 2.5 has lsq 25 >
// 6.25, so f = 0.5 and the result is (1.5, 2). The negated test leaves a vector with NaN as it is,
// and the division is reached only with a positive length.
void RI_UserConstraint::_clamp(std::vector<double>& v, double max) const {
    const double ls = lsq(v);
    if (!(ls > max * max)) return;
    const double f = max / std::sqrt(ls);
    for (int32_t i = 0; i < dim && static_cast<size_t>(i) < v.size(); ++i) v[static_cast<size_t>(i)] *= f;
}

// Cholesky factorisation: fills L column by column so that L times its transpose gives m. m is the
// upper triangle packed by rows, (0,0), (0,1), ..., (1,1), ..., and t walks through it once. For
// two rows, m = (4, 2, 5) gives L00 = 2, L10 = 2 / 2 = 1 and L11 = sqrt(5 - 1) = 2.
std::vector<double>& RI_UserConstraint::solve(const std::vector<double>& m) {
    const int32_t n = dim;
    auto at = [this, n](int32_t i, int32_t k) -> double& { return L[static_cast<size_t>(i * n + k)]; };
    int32_t t = 0;
    for (int32_t j = 0; j < n; ++j) {
        double s = 0;
        for (int32_t k = 0; k < j; ++k) s += at(j, k) * at(j, k);
        const double p = entry(m, t) - s;
        // A matrix that is not positive semi-definite gives a pivot below
        // zero: the row is dropped as a zero pivot's is, rather than filling
        // the solve with NaN.
        const double d = p > 0 ? std::sqrt(p) : 0;
        at(j, j) = d;
        ++t;
        if (d != 0) {
            const double r = 1 / d;
            for (int32_t i = j + 1; i < n; ++i) {
                double q = entry(m, t);
                for (int32_t k = 0; k < j; ++k) q -= at(i, k) * at(j, k);
                at(i, j) = q * r;
                ++t;
            }
        } else {
            for (int32_t i = j + 1; i < n; ++i) at(i, j) = 0;
            // Steps over the rest of this packed row, so that t stands on the next diagonal entry.
            t += n - 1 - j;
        }
    }
    return L;
}

// Solves in place with the factor from solve: forwards through L into y, then backwards through
// its transpose into x. With the factor of (4, 2, 5) and x = (6, 7), y = (3, 2) and x becomes (1,
// 1). A row with a zero pivot gets 0, so it passes on no impulse and there is no division by zero.
void RI_UserConstraint::transform(const std::vector<double>& l, std::vector<double>& x) {
    const int32_t n = dim;
    auto at = [&l, n](int32_t i, int32_t k) { return l[static_cast<size_t>(i * n + k)]; };
    for (int32_t i = 0; i < n; ++i) {
        const double d = at(i, i);
        if (d == 0) {
            y[static_cast<size_t>(i)] = 0;
            continue;
        }
        double s = entry(x, i);
        for (int32_t k = 0; k < i; ++k) s -= at(i, k) * y[static_cast<size_t>(k)];
        y[static_cast<size_t>(i)] = s / d;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const double d = at(i, i);
        if (d == 0) {
            x[static_cast<size_t>(i)] = 0;
            continue;
        }
        double s = y[static_cast<size_t>(i)];
        for (int32_t k = i + 1; k < n; ++k) s -= at(k, i) * x[static_cast<size_t>(k)];
        x[static_cast<size_t>(i)] = s / d;
    }
}

// The impulse_ hook turns row impulses into one body's linear and angular impulse. vec3 is reused
// for every body and not reset here, so each result must be applied before the next call. As a
// body has one entry whatever its count, the hook has to give its whole share at once.
void RI_UserConstraint::applyRows(std::vector<double>& p, bool positions) {
    rigid::geom::Vec3& v = *vec3;
    for (RI_UserBody& u : bodies) {
        phys::RI_Body& b = *u.body;
        outer_zn->impulse_(p, b.wrapper(), vec3);
        fit(p);
        if (positions) {
            b.posx += b.imass * v.get_x();
            b.posy += b.imass * v.get_y();
            b.delta_rot(b.iinertia * v.get_z());
        } else {
            b.velx += b.imass * v.get_x();
            b.vely += b.imass * v.get_y();
            b.angvel += b.iinertia * v.get_z();
        }
    }
}

bool RI_UserConstraint::preStep(double dt) {
    rigid::constraint::UserConstraint& me = *outer_zn;
    me.validate_();
    if (pre_dt == -1.0) pre_dt = dt;
    const double s = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    // prepare_ runs ahead of the hooks that measure, here as in applyImpulsePos, and solve needs
    // the Keff that eff_mass_ has just filled.
    me.prepare_();
    me.eff_mass_(Keff);
    solve(Keff);
    const size_t n = dim > 0 ? static_cast<size_t>(dim) : 0;
    if (stiff || velonly) {
        for (size_t i = 0; i < n; ++i) bias[i] = 0;
        gamma = 0;
        soft = 1;
    } else {
        const joint_math::Softness sf = joint_math::soften(frequency, damping, dt);
        soft = sf.ig;
        gamma = sf.gamma;
        me.position_(bias);
        fit(bias);
        // The limit is compared with the raw error, before biasCoef scales it.
        if (breakUnderError && lsq(bias) > maxError * maxError) return true;
        for (size_t i = 0; i < n; ++i) bias[i] = sf.biasCoef * bias[i];
        _clamp(bias, maxError);
        if (!sf.usable()) {
            // A spring of no finite softness applies nothing.
            soft = gamma = 0;
            for (size_t i = 0; i < n; ++i) bias[i] = jAcc[i] = 0;
        }
    }
    // Fits the carried impulses to the new step length, so a step twice as long starts from twice
    // the impulse.
    for (size_t i = 0; i < n; ++i) jAcc[i] *= s;
    jMax = maxForce * dt;
    return false;
}

void RI_UserConstraint::warmStart() { applyRows(jAcc, false); }

bool RI_UserConstraint::applyImpulseVel() {
    rigid::constraint::UserConstraint& me = *outer_zn;
    me.velocity_(J);
    fit(J);
    const size_t n = dim > 0 ? static_cast<size_t>(dim) : 0;
    for (size_t i = 0; i < n; ++i) J[i] = bias[i] - J[i];
    transform(L, J);
    for (size_t i = 0; i < n; ++i) {
        // The old total is kept because clamp_ and the force limit work on totals. If a row goes
        // from 2 to 5 and is cut to 4, the bodies must receive 2, not 3.
        jOld[i] = jAcc[i];
        J[i] = J[i] * soft - jAcc[i] * gamma;
        jAcc[i] += J[i];
    }
    me.clamp_(jAcc);
    fit(jAcc);
    // A stiff constraint that does not break under force skips this limit altogether.
    if ((breakUnderForce || !stiff) && lsq(jAcc) > jMax * jMax) {
        if (breakUnderForce) return true;
        _clamp(jAcc, jMax);
    }
    for (size_t i = 0; i < n; ++i) J[i] = jAcc[i] - jOld[i];
    applyRows(J, false);
    return false;
}

// Measures again from the moved bodies and aims at the whole error in one call. The break test
// comes before the slop test, so an error limit smaller than the slop still counts.
bool RI_UserConstraint::applyImpulsePos() {
    if (velonly) return false;
    rigid::constraint::UserConstraint& me = *outer_zn;
    me.prepare_();
    me.position_(J);
    fit(J);
    const double e = lsq(J);
    if (breakUnderError && e > maxError * maxError) return true;
    const double slop = rigid::Config::constraintLinearSlop;
    if (e < slop * slop) return false;
    const size_t n = dim > 0 ? static_cast<size_t>(dim) : 0;
    // The impulses have to work against the error, hence the change of sign before the solve.
    for (size_t i = 0; i < n; ++i) J[i] = -J[i];
    me.eff_mass_(Keff);
    solve(Keff);
    transform(L, J);
    me.clamp_(J);
    fit(J);
    applyRows(J, true);
    return false;
}

}  // namespace rigid_impl::constraint
