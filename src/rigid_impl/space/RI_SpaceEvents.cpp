// Listener and event bookkeeping: the callback sets follow listeners and
// callback types that change while interactions are under way, and bodies and
// constraints raise WAKE, SLEEP and BREAK.
//
// A callback set holds the arbiters between two interactors whose pair of
// callback-type sets has interaction listeners; an arbiter's `present` counts
// the sets that hold it. A listener that becomes the only one of a pair of
// sets files the interactions already under way (`freshListenerType`), and
// one about to leave such a pair empties them (`nullListenerType`); an
// interactor that takes or drops its callback-type set does the same for its
// own pairs (`freshInteractorType`, `nullInteractorType`).
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

using util::RI_Flags;

namespace {

bool touches(const dynamics::RI_Arbiter* arb, const shape::RI_Shape* s) { return !s || arb->ws1 == s || arb->ws2 == s; }

// The two interactors' sets are the pair's (a, b) in either order.
bool matches(callbacks::RI_CbSet* a, callbacks::RI_CbSet* b, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
    return (i1->cbSet.get() == a && i2->cbSet.get() == b) || (i1->cbSet.get() == b && i2->cbSet.get() == a);
}

// The arbiters of one shape (or of a whole body, for a body: shape null)
// that `keep` accepts, each with every pair of its interactor chains that
// `which` accepts: fn(arbiter, i1, i2).
template <class Keep, class Which, class Fn>
void eachChainPair(RI_Space& w, shape::RI_Shape* s, phys::RI_Body* b, Keep keep, Which which, Fn fn) {
    for (auto* node = b->arbiters->head; node; node = node->next) {
        dynamics::RI_Arbiter* arb = node->elt.get();
        if (!keep(arb) || !touches(arb, s)) continue;
        w.MRCA_chains(arb->ws1, arb->ws2);
        for (auto* n1 = w.mrca1->head; n1; n1 = n1->next)
            for (auto* n2 = w.mrca2->head; n2; n2 = n2->next)
                if (which(n1->elt.get(), n2->elt.get())) fn(arb, n1->elt.get(), n2->elt.get());
    }
}

// Calls visit(shape or null, body) for every shape and body that carries one
// of the two sets, compounds replaced by their members (bodies, then nested
// compounds, as they are met).
template <class Visit>
void eachMemberOf(callbacks::RI_CbSet* cb1, callbacks::RI_CbSet* cb2, Visit visit) {
    auto work = core::make<util::RIList_RI_Interactor>();
    for (auto* node = cb1->interactors->head; node; node = node->next) work->add(node->elt.get());
    if (cb2 != cb1)
        for (auto* node = cb2->interactors->head; node; node = node->next) work->add(node->elt.get());
    while (!work->empty()) {
        core::Ref<phys::RI_Interactor> x = work->pop_unsafe();
        if (phys::RI_Compound* c = x->icompound) {
            for (auto* node = c->bodies->head; node; node = node->next) work->add(node->elt.get());
            for (auto* node = c->compounds->head; node; node = node->next) work->add(node->elt.get());
            continue;
        }
        shape::RI_Shape* s = x->ishape;
        visit(s, x->ibody ? x->ibody : s->body);
    }
}

// A compound passes the change on to each of its bodies and nested
// compounds; a shape or body answers with itself.
template <class Each>
bool throughCompound(phys::RI_Interactor* intx, Each each) {
    phys::RI_Compound* c = intx->icompound;
    if (!c) return false;
    for (auto* node = c->bodies->head; node; node = node->next) each(node->elt.get());
    for (auto* node = c->compounds->head; node; node = node->next) each(node->elt.get());
    return true;
}

bool presentable(const dynamics::RI_Arbiter* arb) { return arb->presentable; }
bool counted(const dynamics::RI_Arbiter* arb) { return arb->present != 0; }

// The callback set of two interactors, made and registered when there is none.
RI_CallbackSet* setOf(RI_Space& w, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
    if (RI_CallbackSet* set = phys::RI_Interactor::get(i1, i2)) return set;
    core::Ref<RI_CallbackSet> made = RI_CallbackSet::get(i1, i2);
    w.add_callbackset(made.get());
    return made.get();
}

}  // namespace

void RI_Space::freshListenerType(callbacks::RI_CbSet* cb1, callbacks::RI_CbSet* cb2) {
    auto which = [cb1, cb2](phys::RI_Interactor* i1, phys::RI_Interactor* i2) { return matches(cb1, cb2, i1, i2); };
    eachMemberOf(cb1, cb2, [&](shape::RI_Shape* s, phys::RI_Body* b) {
        eachChainPair(*this, s, b, presentable, which,
                      [this](dynamics::RI_Arbiter* arb, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
                          if (setOf(*this, i1, i2)->add_arb(arb)) ++arb->present;
                      });
    });
}

void RI_Space::nullListenerType(callbacks::RI_CbSet* cb1, callbacks::RI_CbSet* cb2) {
    auto which = [cb1, cb2](phys::RI_Interactor* i1, phys::RI_Interactor* i2) { return matches(cb1, cb2, i1, i2); };
    eachMemberOf(cb1, cb2, [&](shape::RI_Shape* s, phys::RI_Body* b) {
        eachChainPair(*this, s, b, counted, which,
                      [this](dynamics::RI_Arbiter*, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
                          RI_CallbackSet* set = phys::RI_Interactor::get(i1, i2);
                          if (!set) return;
                          while (!set->arbiters->empty()) --set->arbiters->pop_unsafe()->present;
                          remove_callbackset(set);
                      });
    });
}

void RI_Space::freshInteractorType(phys::RI_Interactor* intx, phys::RI_Interactor* me) {
    if (!me) me = intx;
    if (throughCompound(intx, [this, me](phys::RI_Interactor* x) { freshInteractorType(x, me); })) return;
    auto which = [me](phys::RI_Interactor* i1, phys::RI_Interactor* i2) { return i1 == me || i2 == me; };
    shape::RI_Shape* s = intx->ishape;
    eachChainPair(*this, s, intx->ibody ? intx->ibody : s->body, presentable, which,
                  [this](dynamics::RI_Arbiter* arb, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
                      i1->cbSet->validate();
                      i2->cbSet->validate();
                      callbacks::RI_CbSetPair* pair = callbacks::RI_CbSetPair::lookup(i1->cbSet.get(), i2->cbSet.get());
                      if (pair->listeners->empty()) return;
                      if (setOf(*this, i1, i2)->add_arb(arb)) ++arb->present;
                  });
}

void RI_Space::nullInteractorType(phys::RI_Interactor* intx, phys::RI_Interactor* me) {
    if (!me) me = intx;
    if (throughCompound(intx, [this, me](phys::RI_Interactor* x) { nullInteractorType(x, me); })) return;
    auto which = [me](phys::RI_Interactor* i1, phys::RI_Interactor* i2) { return i1 == me || i2 == me; };
    shape::RI_Shape* s = intx->ishape;
    eachChainPair(*this, s, intx->ibody ? intx->ibody : s->body, counted, which,
                  [this](dynamics::RI_Arbiter* arb, phys::RI_Interactor* i1, phys::RI_Interactor* i2) {
                      RI_CallbackSet* set = phys::RI_Interactor::get(i1, i2);
                      if (!set) return;
                      --arb->present;
                      set->remove_arb(arb);
                      if (set->arbiters->empty()) remove_callbackset(set);
                  });
}

namespace {

template <class Listeners, class Fill>
void queueFor(RI_Space& w, Listeners& list, int32_t event, Fill fill) {
    for (auto* node = list.head; node; node = node->next) {
        if (node->elt->event != event) continue;
        callbacks::RI_Callback* cb = w.push_callback(node->elt.get());
        cb->event = event;
        fill(cb);
    }
}

}  // namespace

void RI_Space::bodyCbWake(phys::RI_Body* b) {
    if (!b->isDynamic() || !b->cbSet) return;
    if (!midstep) {
        b->component->woken = true;
        return;
    }
    queueFor(*this, *b->cbSet->bodylisteners, RI_Flags::id_CbEvent_WAKE,
             [b](callbacks::RI_Callback* cb) { cb->body = core::Ref<phys::RI_Body>(b); });
}

void RI_Space::bodyCbSleep(phys::RI_Body* b) {
    if (!b->isDynamic() || !b->cbSet) return;
    queueFor(*this, *b->cbSet->bodylisteners, RI_Flags::id_CbEvent_SLEEP,
             [b](callbacks::RI_Callback* cb) { cb->body = core::Ref<phys::RI_Body>(b); });
}

void RI_Space::constraintCbWake(constraint::RI_Constraint* con) {
    if (!con->cbSet) return;
    if (!midstep) {
        con->component->woken = true;
        return;
    }
    queueFor(*this, *con->cbSet->conlisteners, RI_Flags::id_CbEvent_WAKE,
             [con](callbacks::RI_Callback* cb) { cb->constraint = core::Ref<constraint::RI_Constraint>(con); });
}

void RI_Space::constraintCbSleep(constraint::RI_Constraint* con) {
    if (!con->cbSet) return;
    queueFor(*this, *con->cbSet->conlisteners, RI_Flags::id_CbEvent_SLEEP,
             [con](callbacks::RI_Callback* cb) { cb->constraint = core::Ref<constraint::RI_Constraint>(con); });
}

void RI_Space::constraintCbBreak(constraint::RI_Constraint* con) {
    if (!con->cbSet) return;
    queueFor(*this, *con->cbSet->conlisteners, RI_Flags::id_CbEvent_BREAK,
             [con](callbacks::RI_Callback* cb) { cb->constraint = core::Ref<constraint::RI_Constraint>(con); });
}

}  // namespace rigid_impl::space
