/*
 * Keeps, for each callback type, the listeners registered with it and the objects and sets that
 * use it. Adding or removing a listener edits one ordered registry and then raises the matching
 * flag on every set in `cbsets`; the sets merge the registries again only when they are next
 * validated. Until then their caches still show the old state. The four built-in types are made
 * once, on first need or at startup, whichever comes first.
 */
#include "rigid_impl/callbacks/RI_CbType.h"

#include "rigid/callbacks/CbType.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid_impl/RI_ID.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_Startup.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::callbacks {

using rigid::callbacks::CbType;
using util::RI_WorldSeam;

core::Ref<CbType> RI_CbType::ANY_SHAPE;
core::Ref<CbType> RI_CbType::ANY_BODY;
core::Ref<CbType> RI_CbType::ANY_COMPOUND;
core::Ref<CbType> RI_CbType::ANY_CONSTRAINT;

RI_AT_STARTUP(RI_CbType::ri_makeBuiltins())

namespace {

// Inserts x after every listener that ranks before it or equal to it.
template <class L>
void insertInListenerOrder(util::RIList<L>& registry, L* x) {
    // Equal precedence puts the larger id first. Given (precedence, id) entries (5, 9), (5, 4),
    // (0, 7), a new (5, 6) stops at (5, 4) and goes in after (5, 9). If x ranks first or the
    // registry is empty, `pre` stays null and x becomes the head. The merges in RI_CbSet and
    // RI_CbSetPair walk in this order without sorting, so it must agree with RI_Listener::setlt.
    typename util::RIList<L>::Node* pre = nullptr;
    for (auto* node = registry.head; node; pre = node, node = node->next) {
        const L* e = node->elt.get();
        if (e->precedence < x->precedence || (e->precedence == x->precedence && e->id < x->id)) break;
    }
    registry.insert(pre, x);
}

}  // namespace

// The id taken here is what RI_CbSet::setlt compares, so it settles where sets holding this type
// stand in the order of sets.
RI_CbType::RI_CbType()
    : id(RI_ID::CbType()),
      cbsets(core::make<util::RIList_RI_CbSet>()),
      interactors(core::make<util::RIList_RI_Interactor>()),
      constraints(core::make<util::RIList_RI_Constraint>()),
      listeners(core::make<util::RIList_RI_InteractionListener>()),
      bodylisteners(core::make<util::RIList_RI_BodyListener>()),
      conlisteners(core::make<util::RIList_RI_ConstraintListener>()) {}

RI_CbType::~RI_CbType() = default;

void RI_CbType::ri_makeBuiltins() {
    static bool made = false;
    // A nested call returns here at once, while the built-ins not made so far are still null.
    if (made) return;
    // Raised before the first one is made: the public constructor asks for
    // the built-ins too.
    made = true;
    ANY_SHAPE = core::make<CbType>();
    ANY_BODY = core::make<CbType>();
    ANY_COMPOUND = core::make<CbType>();
    ANY_CONSTRAINT = core::make<CbType>();
}

// Like the three accessors below, makes the built-ins itself if need be, so it does not rely on
// the startup hook having run.
RI_CbType* RI_CbType::anyShape() {
    ri_makeBuiltins();
    return ANY_SHAPE->ri_inner.get();
}
RI_CbType* RI_CbType::anyBody() {
    ri_makeBuiltins();
    return ANY_BODY->ri_inner.get();
}
RI_CbType* RI_CbType::anyCompound() {
    ri_makeBuiltins();
    return ANY_COMPOUND->ri_inner.get();
}
RI_CbType* RI_CbType::anyConstraint() {
    ri_makeBuiltins();
    return ANY_CONSTRAINT->ri_inner.get();
}

// An existing wrapper is handed out again, so that callers see one public object for this type; a
// new one is made around this record only when `outer` is null.
core::Ref<CbType> RI_CbType::wrapper() {
    if (outer) return core::Ref<CbType>(outer);
    return core::make<CbType>(this);
}

void RI_CbType::addConstraint(constraint::RI_Constraint* c) { constraints->add(c); }
// The interactor's node of this type keeps the new node as its twin.
void RI_CbType::addInteractor(phys::RI_Interactor* i) {
    util::RINode_RI_Interactor* node = interactors->addNode(i);
    // The interactor's own type list must already hold this type, or no node takes the twin and a
    // later removal has to do without it.
    for (auto* t = i->cbTypes->head; t; t = t->next)
        if (t->elt.get() == this) t->twin = node;
}
void RI_CbType::remConstraint(constraint::RI_Constraint* c) { constraints->remove(c); }
void RI_CbType::remInteractor(phys::RI_Interactor* i) {
    for (auto* t = i->cbTypes->head; t; t = t->next) {
        if (t->elt.get() == this) {
            // The twin names the exact node to take out of `interactors`. This works only while
            // the type is still in the interactor's list, so remove here before dropping it there.
            interactors->removeLinked(i, t->twin);
            return;
        }
    }
    // Reached when the interactor's list no longer holds this type: with no twin to go by, the
    // removal is given the interactor alone.
    interactors->remove(i);
}

void RI_CbType::addint(RI_InteractionListener* x) {
    insertInListenerOrder(*listeners, x);
    invalidateint();
}

// Only the registry is changed at once. The sets' caches and pairs can still contain x until they
// are validated again, so they must not be read before that.
void RI_CbType::removeint(RI_InteractionListener* x) {
    listeners->remove(x);
    invalidateint();
}

void RI_CbType::invalidateint() {
    for (auto* node = cbsets->head; node; node = node->next) {
        RI_CbSet* set = node->elt.get();
        // Both levels go stale: the set's own cache, and the pairs drawn from it. Raising only the
        // first would let a pair lookup return its old list.
        set->zip_listeners = true;
        RI_WorldSeam::cbset_invalidate_pairs(set);
    }
}

void RI_CbType::addbody(RI_BodyListener* x) {
    insertInListenerOrder(*bodylisteners, x);
    invalidatebody();
}

void RI_CbType::removebody(RI_BodyListener* x) {
    bodylisteners->remove(x);
    invalidatebody();
}

void RI_CbType::invalidatebody() {
    // No pairs are touched here or for constraint listeners, because pairs hold interaction
    // listeners alone.
    for (auto* node = cbsets->head; node; node = node->next) node->elt->zip_bodylisteners = true;
}

void RI_CbType::addconstraint(RI_ConstraintListener* x) {
    insertInListenerOrder(*conlisteners, x);
    invalidateconstraint();
}

void RI_CbType::removeconstraint(RI_ConstraintListener* x) {
    conlisteners->remove(x);
    invalidateconstraint();
}

void RI_CbType::invalidateconstraint() {
    for (auto* node = cbsets->head; node; node = node->next) node->elt->zip_conlisteners = true;
}

}  // namespace rigid_impl::callbacks

// Only fields are registered for this class; the methods that add and remove listeners, and the
// static built-ins, are not.
CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_CbType, "rigid_impl.callbacks.RI_CbType", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_CbType;
                      c.field("id", &T::id);
                      c.field("userData", &T::userData);
                      c.field("cbsets", &T::cbsets);
                      c.field("interactors", &T::interactors);
                      c.field("wrap_interactors", &T::wrap_interactors);
                      c.field("constraints", &T::constraints);
                      c.field("wrap_constraints", &T::wrap_constraints);
                      c.field("listeners", &T::listeners);
                      c.field("bodylisteners", &T::bodylisteners);
                      c.field("conlisteners", &T::conlisteners);
                  })
