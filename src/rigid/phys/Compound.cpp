/*
 * Ties a public compound to its inner record, moves it between parents and spaces, and applies
 * work to its whole tree. Moves are made by removing it from one public list and adding it to
 * another, after a check that no step is running. Tree-wide work rests on visitBodies, which
 * handles the compound's own bodies and then calls itself on each child; the centre of mass,
 * translation and rotation each pass it a function. Copying and breaking apart are left to the
 * inner record.
 */
#include "rigid/phys/Compound.h"

#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/geom/LentVec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/CompoundList.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Compound;
using rigid_impl::util::RI_WorldSeam;

namespace {

// Calls f with each element of a public list, reading the length again
// before each one; an error from f gives the walk's iterator back and goes
// on to the caller.
template <class List>
void visitCompoundList(List& list, const std::function<void(const typename List::ElementRef&)>& f, const char* what) {
    // A null f is noticed only when there is an element to give it, so a walk over an empty list
    // accepts one.
    auto it = list.iterator();
    try {
        while (it->hasNext()) {
            auto element = it->next();
            if (!f) throw core::Error(std::string("Error: ") + what + " needs a function, not null");
            f(element);
        }
    } catch (...) {
        it->ri_giveBack();
        throw;
    }
}

}  // namespace

// Makes a new twin and gives it the callback type shared by all compounds. The constructor below
// wraps a twin that already exists, so it adds no type.
Compound::Compound() {
    auto twin = core::make<RI_Compound>();
    bindTwin(twin.get());
    twin->insert_cbtype(rigid_impl::callbacks::RI_CbType::anyCompound());
}

Compound::Compound(RI_Compound* twin) { bindTwin(twin); }

Compound::~Compound() {
    // The twin can outlive this facade in a parent's or space's list and may by then be bound to
    // another one, so the link is cleared only if it still points here.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// Sets both views of the one record and both links back. The links are undone separately: outer by
// this class's destructor, outer_i by Interactor's.
void Compound::bindTwin(RI_Compound* twin) {
    ri_inner = core::Ref<RI_Compound>(twin);
    ri_inner_i = core::Ref<rigid_impl::phys::RI_Interactor>(twin);
    twin->outer = this;
    twin->outer_i = this;
}

core::Ref<BodyList> Compound::get_bodies() { return ri_inner->wrap_bodies; }
core::Ref<constraint::ConstraintList> Compound::get_constraints() { return ri_inner->wrap_constraints; }
core::Ref<CompoundList> Compound::get_compounds() { return ri_inner->wrap_compounds; }

core::Ref<Compound> Compound::get_compound() { return ri_inner->compound ? ri_inner->compound->wrapper() : nullptr; }

core::Ref<Compound> Compound::set_compound(const core::Ref<Compound>& compound) {
    ri_inner->immutable_midstep("Compound::compound");
    core::Ref<Compound> cur = get_compound();
    if (cur != compound) {
        // self holds a reference across the move, so taking the compound out of its old list
        // cannot drop the last one before it is added to the new list.
        core::Ref<Compound> self(this);
        if (cur) cur->get_compounds()->remove(self);
        if (compound) compound->get_compounds()->add(self);
    }
    return get_compound();
}

core::Ref<space::Space> Compound::get_space() {
    return ri_inner->space ? core::Ref<space::Space>(RI_WorldSeam::outer(ri_inner->space)) : nullptr;
}

core::Ref<space::Space> Compound::set_space(const core::Ref<space::Space>& space) {
    ri_inner->immutable_midstep("Compound::space");
    core::Ref<space::Space> cur = get_space();
    // Asking for the present space returns before the nesting check, so a nested compound may be
    // given the space it is already in.
    if (cur == space) return cur;
    // A space's list would take the compound in beside its parent's, and the
    // tree would then be in the space twice.
    if (space && ri_inner->compound)
        throw core::Error(
            "Error: A Compound inside another compound is in its parent's space; set its compound to null before "
            "giving it a space");
    core::Ref<Compound> self(this);
    // The old space's list is left before the new one is joined, so the compound is never listed
    // in both.
    if (cur) RI_WorldSeam::wrap_compounds(ri_inner->space)->remove(self);
    if (space) RI_WorldSeam::wrap_compounds(RI_WorldSeam::inner(space.get()))->add(self);
    return get_space();
}

void Compound::visitBodies(const std::function<void(const core::Ref<Body>&)>& f) {
    visitCompoundList(*get_bodies(), f, "Compound::visitBodies");
    // The function passed here is never null, so the helper's check cannot see a null f at this
    // level; it is found when the recursion reaches a body.
    visitCompoundList(
        *get_compounds(), [&f](const core::Ref<Compound>& child) { child->visitBodies(f); }, "Compound::visitBodies");
}

void Compound::visitConstraints(const std::function<void(const core::Ref<constraint::Constraint>&)>& f) {
    visitCompoundList(*get_constraints(), f, "Compound::visitConstraints");
    visitCompoundList(
        *get_compounds(), [&f](const core::Ref<Compound>& child) { child->visitConstraints(f); },
        "Compound::visitConstraints");
}

void Compound::visitCompounds(const std::function<void(const core::Ref<Compound>&)>& f) {
    visitCompoundList(
        *get_compounds(),
        [&f](const core::Ref<Compound>& child) {
            // The wrapping function hides a null f from the helper, so it is tested here before
            // the call.
            if (!f) throw core::Error("Error: Compound::visitCompounds needs a function, not null");
            f(child);
            // The child's own list is fetched only after f has run, so changes f makes to it are
            // seen by the walk.
            child->visitCompounds(f);
        },
        "Compound::visitCompounds");
}

// Sums each position times its mass and divides by the total. Masses 1 at (0, 0) and 3 at (4, 0)
// give 12 / 4, so the centre is (3, 0).
core::Ref<geom::Vec2> Compound::COM(bool weak) {
    double x = 0;
    double y = 0;
    double total = 0;
    visitBodies([&](const core::Ref<Body>& body) {
        // A body without shapes is passed over before its mass or centre is asked for, even if it
        // has a mass of its own.
        if (body->ri_inner->shapes->empty()) return;
        const double mass = body->get_mass();
        const core::Ref<geom::Vec2> centre = body->get_worldCOM();
        x += centre->readX() * mass;
        y += centre->readY() * mass;
        total += mass;
    });
    // No body with shapes: 0 / 0 on both axes, which a caller can test.
    const double scale = 1 / total;
    return geom::Vec2::get(x * scale, y * scale, weak);
}

core::Ref<Compound> Compound::translate(const core::Ref<geom::Vec2>& translation) {
    geom::Vec2::requireLive(translation.get(), "Compound::translate");
    geom::LentVec2 lent(translation);
    visitBodies([&translation](const core::Ref<Body>& body) { body->get_position()->addeq(translation); });
    return core::Ref<Compound>(this);
}

core::Ref<Compound> Compound::rotate(const core::Ref<geom::Vec2>& centre, double angle) {
    geom::Vec2::requireLive(centre.get(), "Compound::rotate");
    geom::LentVec2 lent(centre);
    // Body::rotate changes both position and angle, so the bodies keep their arrangement. It lends
    // the centre too, but the outer loan keeps a weak one live between bodies.
    visitBodies([&centre, angle](const core::Ref<Body>& body) { body->rotate(centre, angle); });
    return core::Ref<Compound>(this);
}

std::string Compound::toString() const { return "Compound" + core::formatInt(ri_inner->id); }

core::Ref<Compound> Compound::copy() { return ri_inner->copy(nullptr, nullptr); }

void Compound::breakApart() { ri_inner->breakApart(); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::Compound, "rigid.phys.Compound", rigid::phys::Interactor)
RI_FACADE_MAKER(rigid::phys::Compound)
