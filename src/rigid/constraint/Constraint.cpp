/*
 * Common behaviour of the joints: membership of a space or compound, activation, solver settings
 * and helpers for the derived classes. The values live in the engine twin ri_inner, whose outer
 * pointer leads back to this object. Most setters compare first and wake the twin only on a real
 * change, so rewriting the same value does not disturb sleeping bodies. Membership changes go
 * through the lists of the space or compound rather than by writing a new owner into the twin, and
 * each setter returns the value read back afterwards.
 */
#include "rigid/constraint/Constraint.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Compound.h"
#include "rigid/space/Space.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_Constraint;

namespace {

// A plain value changes when it differs; a NaN on either side always does.
bool constraintValueChanges(double stored, double value) { return !(stored == value); }

}  // namespace

// Takes over the twin made by the derived class, links it back and gives it the callback type
// shared by all constraints, so listeners on that type cover this joint without further setup.
Constraint::Constraint(core::Ref<RI_Constraint> twin) : ri_inner(std::move(twin)) {
    ri_inner->outer = this;
    ri_inner->insert_cbtype(rigid_impl::callbacks::RI_CbType::anyConstraint());
}

Constraint::~Constraint() {
    // The twin is reference counted and can outlive this object, so a pointer left here would
    // dangle. A twin that points at another wrapper is left alone.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<core::Record> Constraint::get_userData() {
    // Created on first request; later calls return the same record.
    if (!ri_inner->userData) ri_inner->userData = core::make<core::Record>();
    return ri_inner->userData;
}

core::Ref<phys::Compound> Constraint::get_compound() {
    return ri_inner->compound ? ri_inner->compound->wrapper() : nullptr;
}

core::Ref<phys::Compound> Constraint::set_compound(const core::Ref<phys::Compound>& compound) {
    core::Ref<phys::Compound> current = get_compound();
    // Compared by identity, so assigning the present compound leaves both lists untouched.
    if (compound.get() == current.get()) return current;
    // Holds a reference to this joint across the move: between remove and add, the old compound's
    // list no longer keeps it.
    core::Ref<Constraint> self(this);
    if (current) current->get_constraints()->remove(self);
    if (compound) compound->get_constraints()->add(self);
    return get_compound();
}

core::Ref<space::Space> Constraint::get_space() {
    return ri_inner->space ? core::Ref<space::Space>(ri_inner->space->outer) : nullptr;
}

core::Ref<space::Space> Constraint::set_space(const core::Ref<space::Space>& space) {
    RI_Constraint& t = *ri_inner;
    rigid_impl::space::RI_Space* target = space ? space->ri_inner.get() : nullptr;
    // Comes before the compound check, so writing back the space a compound's constraint already
    // has is a harmless no-op and not an error.
    if (target == t.space) return get_space();
    // The compound's space solves its constraints: a second space, or none
    // while the compound's space still steps it, would leave the joint in
    // two places at once.
    if (t.compound)
        throw core::Error(
            "Error: Constraint::space cannot be set on a constraint of a compound; set the compound's space, or take "
            "the constraint out of its compound first");
    // The wake mark and cached solver data belong to the old membership and are reset before the
    // joint moves.
    if (t.component) t.component->woken = false;
    t.clearcache();
    // Keeps the joint referenced while it is in neither space's list.
    core::Ref<Constraint> self(this);
    if (t.space) t.space->wrap_constraints->remove(self);
    if (space)
        space->get_constraints()->add(self);
    else
        t.space = nullptr;
    return get_space();
}

// A joint without a component, and so without a sleep state, reports false.
bool Constraint::get_isSleeping() const { return ri_inner->component && ri_inner->component->sleeping; }

bool Constraint::get_active() const { return ri_inner->active; }

// Switches the joint on or off while it stays in its space. Both directions drop the wake mark and
// cached data first, so impulses from before the switch are not reused. The order of the flag, the
// hooks and the waking differs between the two branches.
bool Constraint::set_active(bool active) {
    RI_Constraint& t = *ri_inner;
    if (active == t.active) return t.active;
    if (t.component) t.component->woken = false;
    t.clearcache();
    if (active) {
        t.active = true;
        t.activate();
        if (t.space) {
            // Marked asleep first, so that wake_constraint starts from a sleeping joint and brings
            // it in as a newly woken one.
            t.component->setSleeping(true);
            t.space->wake_constraint(&t, true);
        }
    } else {
        if (t.space) {
            // Wakes while the joint is still active and listed as live; the flag is cleared only
            // after it has left live_constraints.
            t.wake();
            t.space->live_constraints->remove(&t);
        }
        t.active = false;
        t.deactivate();
    }
    return t.active;
}

bool Constraint::get_ignore() const { return ri_inner->ignore; }
bool Constraint::set_ignore(bool ignore) {
    if (ignore != ri_inner->ignore) {
        ri_inner->ignore = ignore;
        // The counter is static, shared by all bodies, and moves only when the flag really
        // changes; it is raised before the wake.
        ++rigid_impl::phys::RI_Body::jointsEdited;
        ri_inner->wake();
    }
    return get_ignore();
}

bool Constraint::get_stiff() const { return ri_inner->stiff; }
// Waking here also brings in a frequency or damping written while the joint was stiff, since those
// setters store without waking in that state.
bool Constraint::set_stiff(bool stiff) {
    if (stiff != ri_inner->stiff) {
        ri_inner->stiff = stiff;
        ri_inner->wake();
    }
    return get_stiff();
}

double Constraint::get_frequency() const { return ri_inner->frequency; }
double Constraint::set_frequency(double frequency) {
    if (constraintValueChanges(ri_inner->frequency, frequency)) {
        ri_inner->frequency = frequency;
        // A stiff joint does not use it.
        if (!ri_inner->stiff) ri_inner->wake();
    }
    return get_frequency();
}

double Constraint::get_damping() const { return ri_inner->damping; }
double Constraint::set_damping(double damping) {
    if (constraintValueChanges(ri_inner->damping, damping)) {
        ri_inner->damping = damping;
        // As with frequency, a stiff joint keeps the value for later without waking.
        if (!ri_inner->stiff) ri_inner->wake();
    }
    return get_damping();
}

double Constraint::get_maxForce() const { return ri_inner->maxForce; }
double Constraint::set_maxForce(double maxForce) {
    setWaking(ri_inner->maxForce, maxForce);
    return get_maxForce();
}

double Constraint::get_maxError() const { return ri_inner->maxError; }
double Constraint::set_maxError(double maxError) {
    setWaking(ri_inner->maxError, maxError);
    return get_maxError();
}

bool Constraint::get_breakUnderForce() const { return ri_inner->breakUnderForce; }
bool Constraint::set_breakUnderForce(bool breakUnderForce) {
    if (breakUnderForce != ri_inner->breakUnderForce) {
        ri_inner->breakUnderForce = breakUnderForce;
        ri_inner->wake();
    }
    return get_breakUnderForce();
}

bool Constraint::get_breakUnderError() const { return ri_inner->breakUnderError; }
bool Constraint::set_breakUnderError(bool breakUnderError) {
    if (breakUnderError != ri_inner->breakUnderError) {
        ri_inner->breakUnderError = breakUnderError;
        ri_inner->wake();
    }
    return get_breakUnderError();
}

bool Constraint::get_removeOnBreak() const { return ri_inner->removeOnBreak; }
bool Constraint::set_removeOnBreak(bool removeOnBreak) {
    // Stored without a wake: the flag matters only once the joint breaks and does not change how
    // it is solved.
    ri_inner->removeOnBreak = removeOnBreak;
    return get_removeOnBreak();
}

// The base has no impulse of its own and returns null; the joints override this with a matrix.
core::Ref<geom::MatMN> Constraint::impulse() { return nullptr; }

core::Ref<geom::Vec3> Constraint::bodyImpulse(const core::Ref<phys::Body>&) { return nullptr; }

void Constraint::visitBodies(const BodyVisitor& visit) {
    // An empty function is refused up front, even if the joint has no bodies to visit.
    if (!visit) throw core::Error("Error: Constraint::visitBodies needs a function, not null");
    ri_inner->ri_eachBody([&visit](rigid_impl::phys::RI_Body* b) { visit(b->wrapper()); });
}

core::Ref<callbacks::CbTypeList> Constraint::get_cbTypes() {
    // The public view is built on first use and then kept by the twin.
    if (!ri_inner->wrap_cbTypes) ri_inner->setupcbTypes();
    return ri_inner->wrap_cbTypes;
}

core::Ref<Constraint> Constraint::copy() { return ri_inner->copy(nullptr, nullptr); }

std::string Constraint::toString() const { return "{Constraint}"; }

void Constraint::requireBody(const core::Ref<phys::Body>& body, const char* what) {
    if (!body) throw core::Error(std::string("Error: ") + what + " needs a body, not null");
}

// Stores and wakes only on a difference. With 5 stored, writing 5 returns at once and writing 6
// wakes; writing NaN over NaN wakes every time, because NaN never equals itself. The field must
// belong to this joint's twin, as that is what is woken.
void Constraint::setWaking(double& field, double value) {
    if (!constraintValueChanges(field, value)) return;
    field = value;
    ri_inner->wake();
}

// Null passes through, which lets the body setters empty a slot. The raw pointer does not keep the
// body alive.
rigid_impl::phys::RI_Body* Constraint::innerOf(const core::Ref<phys::Body>& body) {
    return body ? body->ri_inner.get() : nullptr;
}

core::Ref<phys::Body> Constraint::bodyOf(rigid_impl::phys::RI_Body* body) { return body ? body->wrapper() : nullptr; }

// Writes the vector into the joint's existing view instead of replacing the view, so references
// handed out earlier go on showing the joint's value. Null is refused before anything is written.
core::Ref<geom::Vec2> Constraint::assignAnchor(const core::Ref<geom::Vec2>& view, const core::Ref<geom::Vec2>& v,
                                               const char* what) {
    if (!v) throw core::Error(std::string("Error: ") + what + " cannot be null");
    return view->set(v);
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::Constraint, "rigid.constraint.Constraint", core::Object)
