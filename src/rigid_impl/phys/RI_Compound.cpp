/*
 * Keeps a tree of compounds, each holding bodies, constraints and further compounds in three
 * lists. Changes made through the public views pass through adder and subber hooks, which refuse
 * bad changes first, then take the member from its former owner, set its back pointer and tell the
 * space, if there is one. Breaking a compound apart works on the raw lists instead and hands the
 * members to the parent or the space. Copying runs through the tree recursively and shares two
 * tables, so that copied constraints can be joined to copied bodies.
 */
#include "rigid_impl/phys/RI_Compound.h"

#include "core/Error.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::phys {

using util::RI_WorldSeam;

// The hooks bound here hold a plain pointer to this compound, so they must be detached before it
// goes.
RI_Compound::RI_Compound() {
    icompound = this;
    bodies = core::make<util::RIList_RI_Body>();
    wrap_bodies = util::RI_BodyList::get(bodies);
    // Lets the view keep each body's `ownerLink`, the body's node in this list. Code that moves
    // bodies without the view has to maintain the link itself, as `breakApart` does.
    wrap_bodies->ri_inner->nodeLink = &RI_Body::ownerLinkOf;
    wrap_bodies->ri_inner->adder = util::RI_Fn<bool(rigid::phys::Body*)>::bind<&RI_Compound::bodies_adder>(this);
    wrap_bodies->ri_inner->subber = util::RI_Fn<void(rigid::phys::Body*)>::bind<&RI_Compound::bodies_subber>(this);
    constraints = core::make<util::RIList_RI_Constraint>();
    wrap_constraints = util::RI_ConstraintList::get(constraints);
    wrap_constraints->ri_inner->adder =
        util::RI_Fn<bool(rigid::constraint::Constraint*)>::bind<&RI_Compound::constraints_adder>(this);
    wrap_constraints->ri_inner->subber =
        util::RI_Fn<void(rigid::constraint::Constraint*)>::bind<&RI_Compound::constraints_subber>(this);
    compounds = core::make<util::RIList_RI_Compound>();
    wrap_compounds = util::RI_CompoundList::get(compounds);
    wrap_compounds->ri_inner->adder =
        util::RI_Fn<bool(rigid::phys::Compound*)>::bind<&RI_Compound::compounds_adder>(this);
    wrap_compounds->ri_inner->subber =
        util::RI_Fn<void(rigid::phys::Compound*)>::bind<&RI_Compound::compounds_subber>(this);
}

// Hooks are detached first, because a view the program still holds would otherwise call into a
// destroyed compound.
RI_Compound::~RI_Compound() {
    wrap_bodies->ri_inner->ri_detachHooks();
    wrap_constraints->ri_inner->ri_detachHooks();
    wrap_compounds->ri_inner->ri_detachHooks();
    // Members the program still holds no longer have this compound.
    for (auto* node = bodies->head; node; node = node->next) {
        // `setCompound` rather than a plain write, since it also renews the body's `ungrouped`
        // flag. The link is reset because it names a node of a list that is going away.
        node->elt->setCompound(nullptr);
        node->elt->ownerLink = {};
    }
    for (auto* node = constraints->head; node; node = node->next) {
        node->elt->compound = nullptr;
        node->elt->ri_holdOuter();
    }
    for (auto* node = compounds->head; node; node = node->next) {
        // An orphaned child becomes the root of its own tree, so its depth restarts at 1 and its
        // descendants are renumbered.
        node->elt->compound = nullptr;
        node->elt->setDepth(1);
    }
}

// Renumbers the whole subtree: `setDepth(2)` gives the children 3 and the grandchildren 4. The
// recursion ends because `compounds_adder` admits no cycles.
void RI_Compound::setDepth(int32_t d) {
    depth = d;
    for (auto* node = compounds->head; node; node = node->next) node->elt->setDepth(d + 1);
}

// Returns false, with nothing changed, for a body that is already a member. Both checks that can
// raise an error come before the body leaves its former owner, so a refused body stays where it
// was.
bool RI_Compound::bodies_adder(rigid::phys::Body* b) {
    RI_Body* x = b->ri_inner.get();
    if (x->compound == this) return false;
    if (space) {
        RI_WorldSeam::refuseMidstep(space, "add a body to a compound in a space");
        // Refused before anything changes, as the space's own list does.
        x->ri_checkSimulatable();
    }
    // The compound is asked first: a body inside a compound is in that compound's list, not in the
    // space's own, even when it also has a space.
    if (x->compound)
        x->compound->wrap_bodies->remove(core::Ref<rigid::phys::Body>(b));
    else if (x->space)
        RI_WorldSeam::wrap_bodies(x->space)->remove(core::Ref<rigid::phys::Body>(b));
    // The new owner is set before the space is told, so `addBody` meets the body with its compound
    // already in place.
    x->setCompound(this);
    if (space) RI_WorldSeam::addBody(space, x);
    return true;
}

// The midstep refusal comes before any change. The compound is cleared before `remBody` runs, so
// the space sees a body without an owner.
void RI_Compound::bodies_subber(rigid::phys::Body* b) {
    RI_Body* x = b->ri_inner.get();
    if (space) RI_WorldSeam::refuseMidstep(space, "remove a body from a compound in a space");
    x->setCompound(nullptr);
    if (space) RI_WorldSeam::remBody(space, x);
}

bool RI_Compound::constraints_adder(rigid::constraint::Constraint* c) {
    constraint::RI_Constraint* x = c->ri_inner.get();
    if (x->compound == this) return false;
    if (space) RI_WorldSeam::refuseMidstep(space, "add a constraint to a compound in a space");
    if (x->compound)
        x->compound->wrap_constraints->remove(core::Ref<rigid::constraint::Constraint>(c));
    else if (x->space)
        RI_WorldSeam::wrap_constraints(x->space)->remove(core::Ref<rigid::constraint::Constraint>(c));
    x->compound = this;
    x->ri_holdOuter();
    if (space) RI_WorldSeam::addConstraint(space, x);
    return true;
}

// Here `ri_holdOuter` runs last, after the space has been told, whereas the adder runs it before
// telling the space.
void RI_Compound::constraints_subber(rigid::constraint::Constraint* c) {
    constraint::RI_Constraint* x = c->ri_inner.get();
    if (space) RI_WorldSeam::refuseMidstep(space, "remove a constraint from a compound in a space");
    x->compound = nullptr;
    if (space) RI_WorldSeam::remConstraint(space, x);
    x->ri_holdOuter();
}

// The walk goes from this compound up through its parents. If A holds B, adding A to B visits B,
// then finds A and raises the error. It runs before the former owner is touched, so a refused
// compound keeps its place.
bool RI_Compound::compounds_adder(rigid::phys::Compound* c) {
    RI_Compound* x = c->ri_inner.get();
    if (x->compound == this) return false;
    if (space) RI_WorldSeam::refuseMidstep(space, "add a compound to a compound in a space");
    // The tree stays a tree.
    for (const RI_Compound* up = this; up; up = up->compound)
        if (up == x) throw core::Error("Error: A compound cannot be added to itself or to one of its own members");
    if (x->compound)
        x->compound->wrap_compounds->remove(core::Ref<rigid::phys::Compound>(c));
    else if (x->space)
        RI_WorldSeam::wrap_compounds(x->space)->remove(core::Ref<rigid::phys::Compound>(c));
    x->compound = this;
    // Needs the final parent: under a compound of depth 1 the newcomer gets 2 and its own children
    // 3.
    x->setDepth(depth + 1);
    if (space) RI_WorldSeam::addCompound(space, x);
    return true;
}

void RI_Compound::compounds_subber(rigid::phys::Compound* c) {
    RI_Compound* x = c->ri_inner.get();
    if (space) RI_WorldSeam::refuseMidstep(space, "remove a compound from a compound in a space");
    x->compound = nullptr;
    x->setDepth(1);
    if (space) RI_WorldSeam::remCompound(space, x);
}

void RI_Compound::breakApart() {
    // The lists that held this compound may have been its last owners.
    core::Ref<RI_Compound> self(this);
    // Only the compound itself leaves the space here. Its members stay in the space throughout and
    // merely change lists, so no `remBody` or `remConstraint` is called for them.
    if (space) {
        iremovedFromSpace_();
        RI_WorldSeam::nullInteractorType(space, this, nullptr);
    }
    // Uses the raw list, not the view, so the subber does not run; it would clear `compound`,
    // which the loops below still need.
    if (compound)
        compound->compounds->remove(this);
    else if (space)
        RI_WorldSeam::compounds(space)->remove(this);
    while (!bodies->empty()) {
        // The reference holds the body while it is in neither list. Its old link is dropped, and a
        // new one is stored only if a parent or a space takes it; otherwise the body ends up
        // without an owner.
        core::Ref<RI_Body> b = bodies->pop_unsafe();
        b->ownerLink = {};
        b->setCompound(compound);
        util::RIList_RI_Body* into = compound ? compound->bodies.get() : space ? RI_WorldSeam::bodies(space) : nullptr;
        if (into) b->ownerLink = {into, into->addNode(b.get())};
        if (space) RI_WorldSeam::freshInteractorType(space, b.get(), nullptr);
    }
    while (!constraints->empty()) {
        core::Ref<constraint::RI_Constraint> c = constraints->pop_unsafe();
        c->compound = compound;
        if (compound)
            compound->constraints->add(c.get());
        else if (space)
            RI_WorldSeam::constraints(space)->add(c.get());
        c->ri_holdOuter();
    }
    while (!compounds->empty()) {
        core::Ref<RI_Compound> c = compounds->pop_unsafe();
        c->compound = compound;
        // Children move up one level: with this compound at depth 2, a child goes from 3 to 2.
        // Without a parent they become roots of depth 1.
        c->setDepth(compound ? compound->depth + 1 : 1);
        if (compound)
            compound->compounds->add(c.get());
        else if (space)
            RI_WorldSeam::compounds(space)->add(c.get());
        if (space) RI_WorldSeam::freshInteractorType(space, c.get(), nullptr);
    }
    // Cleared last, because each loop above reads both to find where the members go.
    compound = nullptr;
    space = nullptr;
}

// Callers outside the recursion pass null tables; the outermost call then supplies its own and
// nested calls share them. `copied` pairs the id of an original body with its copy, and `pending`
// holds what still waits for a body.
core::Ref<rigid::phys::Compound> RI_Compound::copy(CopyTable* copied, CopyTable* pending) {
    CopyTable ownCopied;
    CopyTable ownPending;
    const bool outermost = copied == nullptr;
    if (!copied) copied = &ownCopied;
    if (!pending) pending = &ownPending;
    auto result = core::make<rigid::phys::Compound>();
    for (auto* node = compounds->head; node; node = node->next) {
        core::Ref<rigid::phys::Compound> child = node->elt->copy(copied, pending);
        child->ri_inner->immutable_midstep("Compound::compound");
        result->get_compounds()->add(child);
    }
    for (auto* node = bodies->head; node; node = node->next) {
        // Bodies are recorded under the original's id before this level's constraints are copied,
        // so those constraints can look them up.
        core::Ref<rigid::phys::Body> body = node->elt->wrapper()->copy();
        copied->push_back(constraint::RI_CopyHelper::dict(node->elt->id, body));
        result->get_bodies()->add(body);
    }
    for (auto* node = constraints->head; node; node = node->next) {
        core::Ref<rigid::constraint::Constraint> c = RI_WorldSeam::copyConstraint(node->elt.get(), *copied, *pending);
        result->get_constraints()->add(c);
    }
    // Only the outermost call knows every copied body. If a child's constraint needs body 7 of the
    // parent, 7 is not yet in `copied` when the child is done; its entry waits until here, where
    // the callback receives the copy of 7. An id with no match is dropped without a callback.
    if (outermost) {
        while (!pending->empty()) {
            core::Ref<constraint::RI_CopyHelper> todo = pending->back();
            pending->pop_back();
            for (const auto& entry : *copied) {
                if (entry->id != todo->id) continue;
                todo->cb(entry->bc);
                break;
            }
        }
    }
    copyto(result.get());
    return result;
}

// Reuses the public object while there is one, and otherwise makes a new one around this same
// record.
core::Ref<rigid::phys::Compound> RI_Compound::wrapper() {
    if (outer) return core::Ref<rigid::phys::Compound>(outer);
    return core::make<rigid::phys::Compound>(this);
}

}  // namespace rigid_impl::phys

CORE_DEFINE_CLASS(rigid_impl::phys::RI_Compound, "rigid_impl.phys.RI_Compound", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::phys::RI_Compound;
    c.field("depth", &T::depth);
})
