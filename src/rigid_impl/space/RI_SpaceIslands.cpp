// Islands and sleeping: once per step the awake dynamic bodies are united
// with the dynamic bodies they touch (accepted collision and fluid contacts
// updated in the step) and with their active constraints; each set becomes
// an island, which falls asleep as a whole when every body in it is at rest.
// Static and kinematic bodies never join an island: the step's static-sleep
// pass marks them asleep on their own. The wakes take sleeping bodies,
// constraints and whole islands back to the awake lists.
//
// The wake stamp is `stamp` + 1, or `stamp` while a step runs (wakeStamp).
#include <cassert>
#include <type_traits>
#include <vector>

#include "core/Number.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Compound.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

using util::RI_Flags;

namespace {

// Puts an arbiter that slept back on the world list of its kind.
void relist(RI_Space& w, dynamics::RI_Arbiter* arb) {
    if (arb->colarb)
        (arb->colarb->stat ? w.c_arbiters_true : w.c_arbiters_false)->add(arb->colarb);
    else if (arb->fluidarb)
        w.f_arbiters->add(arb->fluidarb);
    else
        w.s_arbiters->add(arb->sensorarb);
}

void syncAwakeShapes(RI_Space& w, phys::RI_Body* body) {
    for (auto* node = body->shapes->head; node; node = node->next)
        if (node->elt->node) w.bphase->sync(node->elt.get());
}

}  // namespace

void RI_Space::non_inlined_wake(phys::RI_Body* o, bool fst) {
    if (o->world) return;
    RI_Component& comp = *o->component;
    comp.waket = wakeStamp();
    if (o->isKinematic()) o->kinematicDelaySleep = true;
    if (comp.sleeping) really_wake(o, fst);
}

void RI_Space::really_wake(phys::RI_Body* o, bool fst) {
    RI_Component& comp = *o->component;
    if (comp.island) {
        wakeIsland(comp.island.get());
        return;
    }
    comp.setSleeping(false);
    if (o->isStatic() || o->isKinematic())
        staticsleep->add(o);
    else
        enterLive(o);
    for (auto* node = o->constraints->head; node; node = node->next)
        if (node->elt->space == this) wake_constraint(node->elt.get());
    for (auto* node = o->arbiters->head; node; node = node->next) {
        dynamics::RI_Arbiter* arb = node->elt.get();
        if (arb->sleeping) {
            arb->sleeping = false;
            arb->up_stamp =
                core::wrapAdd(arb->up_stamp, core::wrapAdd(core::wrapSub(stamp, arb->sleep_stamp), midstep ? 0 : 1));
            relist(*this, arb);
        }
        if (arb->sensorarb || arb->cleared || arb->up_stamp < stamp ||
            (arb->immState & RI_Flags::id_ImmState_ACCEPT) == 0)
            continue;
        for (phys::RI_Body* b : {arb->b1, arb->b2}) {
            if (!b->isDynamic() || !b->component->sleeping || b->world) continue;
            b->component->waket = wakeStamp();
            really_wake(b, false);
        }
    }
    if (fst) return;
    if (o->isDynamic()) bodyCbWake(o);
    if (!bphase->is_sweep && !o->isStatic()) syncAwakeShapes(*this, o);
}

void RI_Space::wakeIsland(RI_Island* i) {
    // The last component reset lets go of the island.
    core::Ref<RI_Island> island(i);
    while (!island->comps->empty()) {
        core::Ref<RI_Component> c = island->comps->pop_unsafe();
        c->waket = wakeStamp();
        if (c->isBody) {
            phys::RI_Body* body = c->body;
            enterLive(body);
            for (auto* node = body->arbiters->head; node; node = node->next) {
                dynamics::RI_Arbiter* arb = node->elt.get();
                if (!arb->sleeping) continue;
                arb->sleeping = false;
                arb->up_stamp = core::wrapAdd(arb->up_stamp, core::wrapSub(stamp, arb->sleep_stamp));
                relist(*this, arb);
            }
            bodyCbWake(body);
            c->reset();
            if (!body->isStatic()) syncAwakeShapes(*this, body);
        } else {
            live_constraints->add(c->constraint);
            constraintCbWake(c->constraint);
            c->reset();
        }
    }
    RI_Island::giveBack(island);
}

bool RI_Space::wake_constraint(constraint::RI_Constraint* con, bool onlyconstraint) {
    if (!con->active) return false;
    RI_Component& comp = *con->component;
    comp.waket = wakeStamp();
    if (!comp.sleeping) return false;
    if (comp.island) {
        wakeIsland(comp.island.get());
        return true;
    }
    comp.setSleeping(false);
    live_constraints->add(con);
    con->wake_connected();
    if (!onlyconstraint) constraintCbWake(con);
    return true;
}

void RI_Space::wakeCompound(phys::RI_Compound* x) {
    for (auto* node = x->bodies->head; node; node = node->next) non_inlined_wake(node->elt.get(), false);
    for (auto* node = x->constraints->head; node; node = node->next) wake_constraint(node->elt.get());
    for (auto* node = x->compounds->head; node; node = node->next) wakeCompound(node->elt.get());
}

namespace {

// The island pass's working lists, kept from one pass to the next so that a
// running world does not allocate (worlds step one at a time).
struct IslandPass {
    // The islands of the pass in the order they were made.
    std::vector<RI_Island*> made;
    // The island (its place in `made`) of each awake body and constraint, in
    // list order.
    std::vector<int32_t> bodyIsland;
    std::vector<int32_t> constraintIsland;
    // Where each island's members go, and the members on their way there.
    std::vector<int32_t> slot;
    std::vector<core::Ref<phys::RI_Body>> bodies;
    std::vector<core::Ref<constraint::RI_Constraint>> constraints;
};

IslandPass& islandPass() {
    static IslandPass pass;
    return pass;
}

// Puts the elements of `list` in island order in place: island by island in
// the order the islands were made, each island's elements in their list
// order (`island` gives each element's island, in list order). The nodes
// stay where they are and only their elements move, so the list and the
// node pool end as they would after popping every element and adding it
// back in that order; so do the list's flags. Each component goes back to
// the reset state with its island's wake stamp.
template <class E>
void regroup(util::RIList<E>& list, const std::vector<int32_t>& island, std::vector<core::Ref<E>>& moved,
             IslandPass& pass) {
    if (!list.head) return;
    std::vector<int32_t>& slot = pass.slot;
    slot.assign(pass.made.size() + 1, 0);
    bool inOrder = true;
    int32_t previous = 0;
    for (const int32_t i : island) {
        ++slot[static_cast<size_t>(i) + 1];
        if (i < previous) inOrder = false;
        previous = i;
    }
    size_t index = 0;
    for (auto* node = list.head; node; node = node->next, ++index) {
        RI_Component* c = node->elt->component.get();
        c->waket = pass.made[static_cast<size_t>(island[index])]->waket;
        c->reset();
    }
    if (!inOrder) {
        for (size_t i = 1; i < slot.size(); ++i) slot[i] += slot[i - 1];
        moved.resize(island.size());
        index = 0;
        for (auto* node = list.head; node; node = node->next, ++index)
            moved[static_cast<size_t>(slot[static_cast<size_t>(island[index])]++)] = std::move(node->elt);
        index = 0;
        for (auto* node = list.head; node; node = node->next, ++index) node->elt = std::move(moved[index]);
    }
    list.modified = true;
    list.pushmod = true;
}

}  // namespace

bool RI_Space::doForests(double dt) {
    auto join = [this](dynamics::RI_Arbiter* arb) {
        if (arb->cleared || arb->up_stamp != stamp || (arb->immState & RI_Flags::id_ImmState_ACCEPT) == 0) return;
        if (!arb->b1->isDynamic() || !arb->b2->isDynamic()) return;
        RI_Component* x = arb->b1->component->find();
        RI_Component* y = arb->b2->component->find();
        if (x != y) RI_Component::unite(x, y);
    };
    auto joinAll = [&join](auto* node) {
        for (; node; node = node->next) join(node->elt.get());
    };
    joinAll(c_arbiters_false->head);
    joinAll(f_arbiters->head);
    for (auto* node = live_constraints->head; node; node = node->next) node->elt->forest();

    IslandPass& pass = islandPass();
    pass.made.clear();
    // Set when an island of an earlier pass (a sleeping one) is met.
    bool foreign = false;
    // The islands of the pass found awake so far.
    size_t awake = 0;
    auto stayAwake = [&awake](RI_Island* island) {
        awake += island->sleep;
        island->sleep = false;
    };
    auto islandOf = [this, &pass, &foreign](RI_Component* root) -> RI_Island* {
        if (!root->island) {
            core::Ref<RI_Island> made = RI_Island::take();
            islands->add(made);
            made->sleep = true;
            made->index = static_cast<int32_t>(pass.made.size());
            pass.made.push_back(made.get());
            root->island = made;
        }
        RI_Island* island = root->island.get();
        if (static_cast<size_t>(island->index) >= pass.made.size() || pass.made[island->index] != island)
            foreign = true;
        return island;
    };
    // The islands in the order of their first members, with their sleep
    // tests and wake stamps.
    pass.bodyIsland.clear();
    for (auto* node = live->head; node; node = node->next) {
        phys::RI_Body* o = node->elt.get();
        // The step's invalidation of what moved, for the awake bodies.
        o->invalidateMotion();
        RI_Component* comp = o->component.get();
        RI_Island* island = islandOf(comp->find());
        // Always run, so that a moving body's wake stamp is renewed.
        if (!o->atRest(dt)) stayAwake(island);
        if (comp->waket > island->waket) island->waket = comp->waket;
        pass.bodyIsland.push_back(island->index);
    }
    pass.constraintIsland.clear();
    for (auto* node = live_constraints->head; node; node = node->next) {
        RI_Component* comp = node->elt->component.get();
        RI_Component* root = comp->find();
        // A constraint joined to no awake dynamic body has no island of its
        // own: it gets one that stays awake.
        const bool alone = !root->island;
        RI_Island* island = islandOf(root);
        if (alone) stayAwake(island);
        if (comp->waket > island->waket) island->waket = comp->waket;
        pass.constraintIsland.push_back(island->index);
    }
    // Counting a foreign island as awake does no harm: it sends the pass the
    // sleeping way anyway.
    if (!foreign && awake == pass.made.size()) {
        // Every island stays awake.
        regroup(*live, pass.bodyIsland, pass.bodies, pass);
        liveNodesKnown = false;
        regroup(*live_constraints, pass.constraintIsland, pass.constraints, pass);
        while (!islands->empty()) RI_Island::giveBack(islands->pop_unsafe());
        return false;
    }
    // Some island falls asleep: the components go into their islands, then
    // each island either sleeps or gives its components back to the awake
    // lists.
    auto intoIslands = [](auto& list) {
        while (!list.empty()) {
            const auto member = list.pop_unsafe();
            if constexpr (requires { member->liveNode; }) member->liveNode = nullptr;
            RI_Component* comp = member->component.get();
            RI_Island* island = comp->find()->island.get();
            comp->island = core::Ref<RI_Island>(island);
            island->comps->add(comp);
        }
    };
    intoIslands(*live);
    intoIslands(*live_constraints);
    while (!islands->empty()) {
        core::Ref<RI_Island> island = islands->pop_unsafe();
        if (island->sleep) {
            for (auto* node = island->comps->head; node; node = node->next) {
                RI_Component* c = node->elt.get();
                if (c->isBody) {
                    phys::RI_Body* body = c->body;
                    body->velx = 0;
                    body->vely = 0;
                    body->angvel = 0;
                    c->setSleeping(true);
                    for (auto* s = body->shapes->head; s; s = s->next) bphase->sync(s->elt.get());
                    bodyCbSleep(body);
                } else {
                    constraintCbSleep(c->constraint);
                    c->setSleeping(true);
                }
            }
        } else {
            while (!island->comps->empty()) {
                core::Ref<RI_Component> c = island->comps->pop_unsafe();
                c->waket = island->waket;
                if (c->isBody)
                    enterLive(c->body);
                else
                    live_constraints->add(c->constraint);
                c->reset();
            }
            RI_Island::giveBack(island);
        }
    }
    return true;
}

void RI_Space::sleepArbiters() {
    auto sweep = [this](auto& list) {
        using Node = typename std::remove_reference_t<decltype(*list)>::Node;
        Node* pre = nullptr;
        Node* node = list->head;
        while (node) {
            dynamics::RI_Arbiter* arb = node->elt.get();
            if (arb->b1->component->sleeping && arb->b2->component->sleeping) {
                arb->sleep_stamp = stamp;
                arb->sleeping = true;
                node = list->erase(pre);
            } else {
                pre = node;
                node = node->next;
            }
        }
    };
    sweep(c_arbiters_true);
    sweep(c_arbiters_false);
    sweep(f_arbiters);
    sweep(s_arbiters);
}

}  // namespace rigid_impl::space
