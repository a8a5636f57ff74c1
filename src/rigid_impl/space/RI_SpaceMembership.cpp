// Membership: bodies with their shapes, compounds, constraints and listeners
// entering and leaving a world, a body changing its type in a world, the
// registration of interaction-pair callback sets, and emptying the world.
//
// Every operation keeps four things consistent: the broadphase (every shape
// of every body of the world is in it), the sleeping bookkeeping (live,
// staticsleep, kinematics, live_constraints and the components), the arbiters
// of touching shape pairs, and the callback sets that report interactions to
// listeners. Handlers may call these operations while the end of a step
// delivers callbacks; `midstep` is false then.
#include <algorithm>
#include <string>

#include "core/Error.h"
#include "core/Reservations.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/callbacks/RI_OptionType.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/Hashable2_Boolfalse.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_RecordBlocks.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

using util::RI_Flags;

void RI_Space::ri_refuseMidstep(const char* what) const {
    if (!midstep) return;
    throw core::Error(std::string("Error: Cannot ") + what +
                      " in the middle of a step (from a pre-handler); do it from an interaction, body or constraint "
                      "listener's handler, which runs at the end of the step");
}

// List hooks.

bool RI_Space::bodies_adder(rigid::phys::Body* x) {
    phys::RI_Body* b = x->ri_inner.get();
    if (b->space == this) return false;
    ri_refuseMidstep("add a body to a space");
    // Refused before anything changes: the body stays where it was.
    b->ri_checkSimulatable();
    if (b->space) b->space->wrap_bodies->remove(core::Ref<rigid::phys::Body>(x));
    addBody(b);
    return true;
}

void RI_Space::bodies_subber(rigid::phys::Body* x) {
    ri_refuseMidstep("remove a body from a space");
    remBody(x->ri_inner.get());
}

namespace {

// A compound's bodies, at any depth, as the world would simulate them.
void checkCompound(phys::RI_Compound* c) {
    for (auto* node = c->bodies->head; node; node = node->next) node->elt->ri_checkSimulatable();
    for (auto* node = c->compounds->head; node; node = node->next) checkCompound(node->elt.get());
}

// What a world keeps ready per body it holds, so that a settling pile or a
// meeting crowd makes its arbiters without going to the heap in the middle of
// a step. A box in a packed pile rests on two and carries two, so it owns
// about two collision arbiters (and a half more for boxes that touch a
// neighbour beside them), each with its spare head and two points (four
// solver records) and three list nodes. Fattened boxes meet more often: about
// six pairs per ball of a packed pool, each on two shapes' lists.
constexpr int64_t kArbitersPerTwoBodies = 5;
constexpr int64_t kPairsPerBody = 6;
// The scratch lists of an interaction's callback lookup (mrca1, mrca2)
// hold a shape and its body each while a pair is looked up.
constexpr int64_t kLookupInteractors = 4;

// The body count the broadphase pairs were last made for, process-wide like
// their free list, and forgotten when the pools are emptied.
int64_t g_pairsReservedFor = 0;

void forgetPairReserve() noexcept { g_pairsReservedFor = 0; }

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&forgetPairReserve>()))

// Pair records have their own free list: they are made ahead by taking as many
// as the world may use at once and giving them all back. That is done each
// time the world doubles, so joining bodies stays linear.
void reservePairs(int64_t bodies) {
    if (bodies <= g_pairsReservedFor) return;
    g_pairsReservedFor = bodies > 2 * g_pairsReservedFor ? bodies : 2 * g_pairsReservedFor;
    RI_AABBPair* taken = nullptr;
    for (int64_t i = 0; i < kPairsPerBody * g_pairsReservedFor; ++i) {
        RI_AABBPair* pair = RI_AABBPair::take();
        pair->next = taken;
        taken = pair;
    }
    while (taken) {
        RI_AABBPair* pair = taken;
        taken = pair->next;
        RI_AABBPair::giveBack(pair);
    }
}

// Room in the record blocks of T for `more` records beyond those taken now,
// noted as `what` in the ledger of room made ahead.
template <class T>
void reserveMore(int64_t more, const char* what) {
    using Blocks = util::RI_RecordBlocks<T>;
    const int64_t slots = Blocks::capacity() - Blocks::spare() + more;
    Blocks::reserve(slots);
    Blocks::restartMostTaken();
    core::Reservations::asked(what, static_cast<size_t>(slots), [] { return Blocks::mostTaken(); });
}

void reserveRecords(int64_t bodies) {
    using util::RI_RecordBlocks;
    const int64_t arbiters = kArbitersPerTwoBodies * bodies / 2;
    RI_RecordBlocks<dynamics::RI_ColArbiter>::reserve(arbiters);
    RI_RecordBlocks<dynamics::RI_Contact>::reserve(3 * arbiters);
    RI_RecordBlocks<util::RINode_RI_Arbiter>::reserve(2 * arbiters);
    RI_RecordBlocks<util::RINode_RI_ColArbiter>::reserve(arbiters);
    reservePairs(bodies);
    RI_ShapePairs::reserve(bodies);
}

}  // namespace

void RI_Space::orderFreeRecords() {
    using util::RI_RecordBlocks;
    util::ri_orderFreeList(dynamics::RI_ColArbiter::ri_pool);
    util::ri_orderFreeList(dynamics::RI_Contact::ri_pool);
    util::ri_orderFreeList(util::RINode_RI_Arbiter::ri_pool);
    util::ri_orderFreeList(util::RINode_RI_ColArbiter::ri_pool);
    util::ri_orderFreeList(geom::RI_Vec2::ri_pool);
    util::ri_orderFreeList(shape::RI_Edge::ri_pool);
    util::ri_orderFreeList(util::RINode_RI_Edge::ri_pool);
    util::ri_orderFreeList(geom::RI_AABB::ri_pool);
    util::ri_orderFreeList(RI_AABBNode::ri_pool);
    util::ri_orderFreeList(RI_Component::ri_pool);
    util::ri_orderFreeList(RI_AABBPair::ri_pool);
    util::ri_orderFreeList(util::RINode_RI_AABBPair::ri_pool);
    util::ri_orderFreeList(util::Hashable2_Boolfalse::ri_pool);
    RI_RecordBlocks<dynamics::RI_ColArbiter>::orderFree();
    RI_RecordBlocks<dynamics::RI_Contact>::orderFree();
    RI_RecordBlocks<util::RINode_RI_Arbiter>::orderFree();
    RI_RecordBlocks<util::RINode_RI_ColArbiter>::orderFree();
    RI_RecordBlocks<geom::RI_Vec2>::orderFree();
    RI_RecordBlocks<phys::RI_Body>::orderFree();
    RI_RecordBlocks<shape::RI_Polygon>::orderFree();
    RI_RecordBlocks<shape::RI_Circle>::orderFree();
    RI_RecordBlocks<shape::RI_Edge>::orderFree();
    RI_RecordBlocks<geom::RI_AABB>::orderFree();
    RI_RecordBlocks<RI_Component>::orderFree();
    RI_RecordBlocks<RI_AABBNode>::orderFree();
    RI_RecordBlocks<RI_AABBPair>::orderFree();
    RI_RecordBlocks<util::RIList_RI_Shape>::orderFree();
    RI_RecordBlocks<util::RIList_RI_Arbiter>::orderFree();
    RI_RecordBlocks<util::RIList_RI_Constraint>::orderFree();
    RI_RecordBlocks<util::RIList_RI_Edge>::orderFree();
    RI_RecordBlocks<util::RIList_RI_Vec2>::orderFree();
    RI_RecordBlocks<util::RINode_RI_Shape>::orderFree();
    RI_RecordBlocks<util::RINode_RI_Body>::orderFree();
    RI_RecordBlocks<util::RINode_RI_Edge>::orderFree();
}

bool RI_Space::compounds_adder(rigid::phys::Compound* x) {
    phys::RI_Compound* c = x->ri_inner.get();
    if (c->space == this) return false;
    ri_refuseMidstep("add a compound to a space");
    checkCompound(c);
    if (c->space) c->space->wrap_compounds->remove(core::Ref<rigid::phys::Compound>(x));
    addCompound(c);
    return true;
}

void RI_Space::compounds_subber(rigid::phys::Compound* x) {
    ri_refuseMidstep("remove a compound from a space");
    remCompound(x->ri_inner.get());
}

bool RI_Space::constraints_adder(rigid::constraint::Constraint* x) {
    constraint::RI_Constraint* c = x->ri_inner.get();
    if (c->space == this) return false;
    ri_refuseMidstep("add a constraint to a space");
    if (c->space) c->space->wrap_constraints->remove(core::Ref<rigid::constraint::Constraint>(x));
    addConstraint(c);
    return true;
}

void RI_Space::constraints_subber(rigid::constraint::Constraint* x) {
    ri_refuseMidstep("remove a constraint from a space");
    remConstraint(x->ri_inner.get());
}

bool RI_Space::listeners_adder(rigid::callbacks::Listener* x) {
    callbacks::RI_Listener* l = x->ri_inner.get();
    if (l->space == this) return false;
    ri_refuseMidstep("add a listener to a space");
    if (l->space) l->space->wrap_listeners->remove(core::Ref<rigid::callbacks::Listener>(x));
    addListener(l);
    return true;
}

void RI_Space::listeners_subber(rigid::callbacks::Listener* x) {
    ri_refuseMidstep("remove a listener from a space");
    remListener(x->ri_inner.get());
}

void RI_Space::revoke_listener(callbacks::RI_InteractionListener*) {}

void RI_Space::unrevoke_listener(callbacks::RI_InteractionListener*) {}

// Bodies.

void RI_Space::addBody(phys::RI_Body* body, int32_t flag) {
    body->space = this;
    body->addedToSpace();
    RI_Component& comp = *body->component;
    comp.setSleeping(true);
    if (!body->world) {
        comp.waket = wakeStamp();
        if (body->isKinematic()) body->kinematicDelaySleep = true;
        really_wake(body, true);
    }
    for (auto* node = body->shapes->head; node; node = node->next) {
        shape::RI_Shape* s = node->elt.get();
        bphase->insert(s);
        s->addedToSpace();
    }
    if (body->isDynamic()) {
        reserveRecords(bodies->length);
        reserveRows(bodies->length);
        reserveIslands(int64_t{bodies->length} + constraints->length);
    }
    if (body->isStatic())
        static_validation(body);
    else if (!body->isDynamic() && flag != RI_Flags::id_BodyType_KINEMATIC)
        kinematics->add(body);
}

void RI_Space::reserve(int64_t bodies) {
    if (bodies <= 0) return;
    bphase->reserve(static_cast<size_t>(bodies));
    // The step lists the kinematic bodies, and the static-sleep list (the
    // kinematic bodies among them), in arrays.
    kinematicBodies.reserve(static_cast<size_t>(bodies));
    staticSleepNodes.reserve(static_cast<size_t>(bodies));
    reserveRecords(bodies);
    // Records shared by every world, so that the first world of a program
    // that holds this many takes them here rather than in play, beyond those
    // taken now (by this world's bodies, another world's, and bodies made
    // already), for the bodies still to join: each body's component, the
    // list nodes that name a body in the world's lists (bodies, kinematic
    // and static-sleeping ones), a shape in its lists and an interactor in
    // the world's and its callback set's (and the two scratch lists of an
    // interaction's callback lookup, a shape and its body each), the sensor
    // arbiters of a crowd as many as the collision arbiters, the continuous
    // pass's events, the tree's leaf and inner node of a shape, and the
    // boxes of those two nodes (a shape's box and its body's are made with
    // them, not as they join).
    const int64_t joining = std::max<int64_t>(bodies - this->bodies->length, 0);
    // The bodies still to join may be made in play (a hit box set aside is
    // built again on a new body): room for their own records too, beyond
    // the bodies that live now, in the world or out of it.
    reserveMore<phys::RI_Body>(joining, "physics bodies");
    reserveMore<RI_Component>(joining, "physics body components");
    // A kinematic body with a velocity never falls asleep: it is on the
    // world's lists of bodies, of kinematic bodies and of awake static and
    // kinematic bodies, three at once.
    reserveMore<util::RINode_RI_Body>(3 * joining, "physics body list nodes");
    reserveMore<util::RINode_RI_Shape>(2 * joining, "physics shape list nodes");
    reserveMore<util::RINode_RI_Interactor>(4 * joining + kLookupInteractors, "physics interactor list nodes");
    reserveMore<dynamics::RI_SensorArbiter>(kArbitersPerTwoBodies * bodies / 2, "physics sensor arbiters");
    // The world's list node of each, and of the callback set of each pair
    // of interactors that listeners watch.
    reserveMore<util::RINode<dynamics::RI_SensorArbiter>>(kArbitersPerTwoBodies * bodies / 2,
                                                          "physics sensor arbiter list nodes");
    reserveMore<util::RINode<RI_CallbackSet>>(kArbitersPerTwoBodies * bodies / 2, "physics callback set list nodes");
    // A sensor arbiter that begins reports to the listener of its pair: the
    // first step of a crowd reports every overlap at once.
    callbacks::RI_Callback::reserve(kArbitersPerTwoBodies * bodies / 2);
    reserveMore<geom::RI_ToiEvent>(joining, "physics time-of-impact events");
    reserveMore<RI_AABBNode>(2 * joining, "physics tree nodes");
    reserveMore<geom::RI_AABB>(2 * joining, "physics bounding boxes");
}

void RI_Space::remBody(phys::RI_Body* body, int32_t flag) {
    if (body->isStatic()) {
        non_inlined_wake(body, true);
        staticsleep->remove(body);
    } else if (body->isDynamic()) {
        non_inlined_wake(body, true);
        leaveLive(body);
    } else {
        if (flag != RI_Flags::id_BodyType_KINEMATIC) kinematics->remove(body);
        non_inlined_wake(body, true);
        staticsleep->remove(body);
    }
    for (auto* node = body->shapes->head; node; node = node->next) removed_shape(node->elt.get(), true);
    // A WAKE owed to a body that leaves is owed to nobody: its component
    // goes back to the pool for the next body that enters a space.
    body->component->woken = false;
    body->removedFromSpace();
    body->space = nullptr;
}

void RI_Space::transmitType(phys::RI_Body* p, int32_t new_type) {
    ri_refuseMidstep("change the type of a body in a space");
    if (new_type == RI_Flags::id_BodyType_DYNAMIC && !p->isDynamic()) {
        // Refused before the body leaves the lists of its old type.
        const int32_t old = p->type;
        p->type = new_type;
        try {
            p->ri_checkSimulatable();
        } catch (...) {
            // The check settled the mass and inertia as a dynamic body's:
            // the body that stays what it was settles them again as its own.
            p->type = old;
            p->invalidate_mass();
            p->invalidate_inertia();
            throw;
        }
        p->type = old;
    }
    non_inlined_wake(p, false);
    if (p->isDynamic()) {
        leaveLive(p);
    } else if (p->isKinematic()) {
        kinematics->remove(p);
        staticsleep->remove(p);
    } else {
        staticsleep->remove(p);
    }
    p->type = new_type;
    if (p->isKinematic()) kinematics->add(p);
    if (p->isStatic()) static_validation(p);
    p->component->setSleeping(true);
    if (!p->world) {
        p->component->waket = wakeStamp();
        if (p->isKinematic()) p->kinematicDelaySleep = true;
        really_wake(p, true);
    }
    if (p->isDynamic())
        for (auto* node = p->shapes->head; node; node = node->next) bphase->searchAgain(node->elt.get());
}

// Shapes.

void RI_Space::added_shape(shape::RI_Shape* s, bool dontwake) {
    if (!dontwake) non_inlined_wake(s->body, false);
    bphase->insert(s);
    s->addedToSpace();
}

void RI_Space::queueEnds(callbacks::RI_CbSetPair* pair, RI_CallbackSet* set, dynamics::RI_Arbiter* arb) {
    for (auto* node = pair->listeners->head; node; node = node->next) {
        callbacks::RI_InteractionListener* x = node->elt.get();
        if (x->event != RI_Flags::id_CbEvent_END || (x->itype & arb->type) == 0) continue;
        if (!set->empty_arb(x->itype)) continue;
        callbacks::RI_Callback* cb = push_callback(x);
        cb->event = RI_Flags::id_CbEvent_END;
        phys::RI_Interactor::int_callback(set, x, cb);
        cb->set = core::Ref<RI_CallbackSet>(set);
    }
}

void RI_Space::removed_shape(shape::RI_Shape* s, bool deleting) {
    phys::RI_Body* body = s->body;
    if (!deleting) {
        ri_refuseMidstep("remove a shape from a body in a space");
        body->wake();
    }
    util::RINode_RI_Arbiter* pre = nullptr;
    util::RINode_RI_Arbiter* node = body->arbiters->head;
    while (node) {
        dynamics::RI_Arbiter* arb = node->elt.get();
        if (arb->ws1 != s && arb->ws2 != s) {
            pre = node;
            node = node->next;
            continue;
        }
        if (arb->present != 0) {
            MRCA_chains(arb->ws1, arb->ws2);
            for (auto* n1 = mrca1->head; n1; n1 = n1->next) {
                phys::RI_Interactor* i1 = n1->elt.get();
                for (auto* n2 = mrca2->head; n2; n2 = n2->next) {
                    phys::RI_Interactor* i2 = n2->elt.get();
                    i1->cbSet->validate();
                    i2->cbSet->validate();
                    callbacks::RI_CbSetPair* pair = callbacks::RI_CbSetPair::lookup(i1->cbSet.get(), i2->cbSet.get());
                    if (pair->listeners->empty()) continue;
                    RI_CallbackSet* set = phys::RI_Interactor::get(i1, i2);
                    // An arbiter counted as present has a set for every pair
                    // with listeners; one without is skipped.
                    if (!set) continue;
                    set->remove_arb(arb);
                    --arb->present;
                    queueEnds(pair, set, arb);
                    if (set->arbiters->empty()) remove_callbackset(set);
                }
            }
        }
        for (phys::RI_Body* other : {arb->b1, arb->b2}) {
            if (other == body || !other->isDynamic() || other->world) continue;
            other->component->waket = wakeStamp();
            if (other->component->sleeping) really_wake(other, false);
        }
        arb->cleared = true;
        if (arb->b2 == body)
            arb->b1->arbiters->remove(arb);
        else
            arb->b2->arbiters->remove(arb);
        if (arb->pair) {
            arb->pair->arb = nullptr;
            arb->pair = nullptr;
        }
        arb->active = false;
        f_arbiters->modified = true;
        node = body->arbiters->erase(pre);
    }
    bphase->remove(s);
    s->removedFromSpace();
}

void RI_Space::enterLive(phys::RI_Body* body) { body->liveNode = live->addNode(body); }

void RI_Space::leaveLive(phys::RI_Body* body) {
    if (!liveNodesKnown) {
        for (auto* node = live->head; node; node = node->next) node->elt->liveNode = node;
        liveNodesKnown = true;
    }
    live->removeLinked(body, body->liveNode);
}

// Constraints.

void RI_Space::addConstraint(constraint::RI_Constraint* con) {
    con->space = this;
    con->ri_holdOuter();
    con->addedToSpace();
    // The world's list takes the constraint after this.
    reserveIslands(int64_t{bodies->length} + constraints->length + 1);
    if (con->active) {
        con->component->setSleeping(true);
        wake_constraint(con, true);
    }
}

void RI_Space::remConstraint(constraint::RI_Constraint* con) {
    if (con->active) {
        wake_constraint(con, true);
        live_constraints->remove(con);
    }
    con->removedFromSpace();
    con->space = nullptr;
    con->ri_holdOuter();
}

// Compounds.

void RI_Space::addCompound(phys::RI_Compound* x) {
    x->space = this;
    x->addedToSpace();
    for (auto* node = x->bodies->head; node; node = node->next) addBody(node->elt.get());
    for (auto* node = x->constraints->head; node; node = node->next) addConstraint(node->elt.get());
    for (auto* node = x->compounds->head; node; node = node->next) addCompound(node->elt.get());
}

void RI_Space::remCompound(phys::RI_Compound* x) {
    for (auto* node = x->bodies->head; node; node = node->next) remBody(node->elt.get());
    for (auto* node = x->constraints->head; node; node = node->next) remConstraint(node->elt.get());
    for (auto* node = x->compounds->head; node; node = node->next) remCompound(node->elt.get());
    x->removedFromSpace();
    x->space = nullptr;
}

// Listeners.

void RI_Space::addListener(callbacks::RI_Listener* x) {
    x->space = this;
    x->addedToSpace();
}

void RI_Space::remListener(callbacks::RI_Listener* x) {
    x->removedFromSpace();
    x->space = nullptr;
}

// Callback sets.

void RI_Space::add_callbackset(RI_CallbackSet* cb) {
    cb->int1->cbsets->add(cb);
    cb->int2->cbsets->add(cb);
    callbackset_list->add(cb);
}

void RI_Space::remove_callbackset(RI_CallbackSet* cb) {
    cb->lazydel = true;
    cb->int1->cbsets->remove(cb);
    cb->int2->cbsets->remove(cb);
}

// Clearing.

void RI_Space::dissolveIsland(RI_Component* component) {
    core::Ref<RI_Island> island = component->island;
    if (island) {
        while (!island->comps->empty()) island->comps->pop_unsafe()->reset();
        RI_Island::giveBack(island);
    }
    // Back to the pool in the reset state, whatever the member was doing.
    component->reset();
    component->woken = false;
}

void RI_Space::retireSleepingArbiters(phys::RI_Body* body) {
    while (!body->arbiters->empty()) {
        dynamics::RI_Arbiter* arb = body->arbiters->head->elt.get();
        if (arb->cleared) {
            body->arbiters->remove(arb);
        } else if (dynamics::RI_ColArbiter* col = arb->colarb) {
            col->retire();
        } else if (dynamics::RI_SensorArbiter* sensor = arb->sensorarb) {
            sensor->retire();
        } else {
            arb->fluidarb->retire();
        }
    }
}

void RI_Space::retireSleepingArbiters(phys::RI_Compound* compound) {
    for (auto* node = compound->bodies->head; node; node = node->next) retireSleepingArbiters(node->elt.get());
    for (auto* node = compound->compounds->head; node; node = node->next) retireSleepingArbiters(node->elt.get());
}

void RI_Space::clear() {
    ri_refuseMidstep("clear a space");
    while (!listeners->empty()) {
        core::Ref<callbacks::RI_Listener> l = listeners->pop_unsafe();
        remListener(l.get());
    }
    while (!callbackset_list->empty()) {
        core::Ref<RI_CallbackSet> set = callbackset_list->pop_unsafe();
        set->arbiters->clear();
        set->free();
        util::ri_pushFree(RI_CallbackSet::ri_pool, set);
    }
    while (!c_arbiters_true->empty()) c_arbiters_true->pop_unsafe()->retire();
    while (!c_arbiters_false->empty()) c_arbiters_false->pop_unsafe()->retire();
    while (!s_arbiters->empty()) s_arbiters->pop_unsafe()->retire();
    while (!f_arbiters->empty()) f_arbiters->pop_unsafe()->retire();
    // Arbiters that sleep are on their bodies' lists only. Their pool holds
    // each one from taking to giving back, so they are retired here too, or
    // they (and the shapes they hold) would never be released.
    for (auto* node = bodies->head; node; node = node->next) retireSleepingArbiters(node->elt.get());
    for (auto* node = compounds->head; node; node = node->next) retireSleepingArbiters(node->elt.get());
    bphase->clear();
    while (!bodies->empty()) {
        core::Ref<phys::RI_Body> b = bodies->pop_unsafe();
        b->ownerLink = {};
        dissolveIsland(b->component.get());
        b->removedFromSpace();
        b->space = nullptr;
    }
    while (!constraints->empty()) {
        core::Ref<constraint::RI_Constraint> c = constraints->pop_unsafe();
        if (c->component) dissolveIsland(c->component.get());
        c->removedFromSpace();
        c->space = nullptr;
        c->ri_holdOuter();
    }
    kinematics->clear();
    auto stack = core::make<util::RIList_RI_Compound>();
    while (!compounds->empty()) stack->add(compounds->pop_unsafe().get());
    while (!stack->empty()) {
        core::Ref<phys::RI_Compound> c = stack->pop_unsafe();
        c->removedFromSpace();
        c->space = nullptr;
        for (auto* node = c->bodies->head; node; node = node->next) {
            phys::RI_Body* b = node->elt.get();
            dissolveIsland(b->component.get());
            b->removedFromSpace();
            b->space = nullptr;
        }
        for (auto* node = c->constraints->head; node; node = node->next) {
            constraint::RI_Constraint* k = node->elt.get();
            if (k->component) dissolveIsland(k->component.get());
            k->removedFromSpace();
            k->space = nullptr;
            k->ri_holdOuter();
        }
        for (auto* node = c->compounds->head; node; node = node->next) stack->add(node->elt.get());
    }
    staticsleep->clear();
    for (auto* node = live->head; node; node = node->next) node->elt->liveNode = nullptr;
    live->clear();
    liveNodesKnown = true;
    live_constraints->clear();
    stamp = 0;
    time = 0;
    mrca1->clear();
    mrca2->clear();
    prelisteners->clear();
    cbsets->clear();
}

}  // namespace rigid_impl::space
