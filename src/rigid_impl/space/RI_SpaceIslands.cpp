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
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "core/Number.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/constraint/RI_PivotJoint.h"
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
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Fn.h"
#include "rigid_impl/util/RI_Startup.h"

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

namespace {

// RI_Constraint::forest's step for one of the joint's bodies: a dynamic
// body's component is united with the joint's.
void uniteJoined(const constraint::RI_Constraint& con, phys::RI_Body* b) {
    if (b->type != RI_Flags::id_BodyType_DYNAMIC) return;
    RI_Component* x = b->component->find();
    RI_Component* y = con.component->find();
    // On equal ranks the joint's root goes under the body's.
    if (x != y) RI_Component::unite(x, y);
}

// Unites the components of the dynamic bodies each accepted collision or
// fluid contact updated in this step touches, and of each constraint's
// bodies.
void uniteTouching(RI_Space& w) {
    auto join = [&w](dynamics::RI_Arbiter* arb) {
        if (arb->cleared || arb->up_stamp != w.stamp || (arb->immState & RI_Flags::id_ImmState_ACCEPT) == 0) return;
        if (!arb->b1->isDynamic() || !arb->b2->isDynamic()) return;
        RI_Component* x = arb->b1->component->find();
        RI_Component* y = arb->b2->component->find();
        if (x != y) RI_Component::unite(x, y);
    };
    auto joinAll = [&join](auto* node) {
        for (; node; node = node->next) join(node->elt.get());
    };
    joinAll(w.c_arbiters_false->head);
    joinAll(w.f_arbiters->head);
    // A pivot's bodies are read from its fields, in forest's order.
    for (auto* node = w.live_constraints->head; node; node = node->next) {
        constraint::RI_Constraint* con = node->elt.get();
        if (con->kind != constraint::RI_JointKind::Pivot) {
            con->forest();
            continue;
        }
        const auto& pivot = static_cast<const constraint::RI_PivotJoint&>(*con);
        if (pivot.b1) uniteJoined(*con, pivot.b1.get());
        if (pivot.b2 && pivot.b2 != pivot.b1) uniteJoined(*con, pivot.b2.get());
    }
}

// The islands of one pass as they are found: `awake` counts those found
// awake so far, and `foreign` is set when an island of an earlier pass (a
// sleeping one) is met.
struct IslandFinder {
    RI_Space& w;
    IslandPass& pass;
    size_t awake = 0;
    bool foreign = false;

    void stayAwake(RI_Island* island) {
        awake += island->sleep;
        island->sleep = false;
    }
    RI_Island* islandOf(RI_Component* root) {
        if (!root->island) {
            core::Ref<RI_Island> made = RI_Island::take();
            w.islands->add(made);
            made->sleep = true;
            made->index = static_cast<int32_t>(pass.made.size());
            pass.made.push_back(made.get());
            root->island = made;
        }
        RI_Island* island = root->island.get();
        if (static_cast<size_t>(island->index) >= pass.made.size() || pass.made[island->index] != island)
            foreign = true;
        return island;
    }
    // Every island stays awake; counting a foreign island as awake does no
    // harm, as it sends the pass the sleeping way anyway.
    bool allAwake() const noexcept { return !foreign && awake == pass.made.size(); }
};

// The islands in the order of their first members, with their sleep tests
// and wake stamps: each awake body's island, then each constraint's.
void findIslands(RI_Space& w, IslandFinder& find, double dt) {
    IslandPass& pass = find.pass;
    pass.bodyIsland.clear();
    for (auto* node = w.live->head; node; node = node->next) {
        phys::RI_Body* o = node->elt.get();
        // The step's invalidation of what moved, for the awake bodies.
        o->invalidateMotion();
        RI_Component* comp = o->component.get();
        RI_Island* island = find.islandOf(comp->find());
        // Always run, so that a moving body's wake stamp is renewed.
        if (!o->atRest(dt)) find.stayAwake(island);
        if (comp->waket > island->waket) island->waket = comp->waket;
        pass.bodyIsland.push_back(island->index);
    }
    pass.constraintIsland.clear();
    for (auto* node = w.live_constraints->head; node; node = node->next) {
        RI_Component* comp = node->elt->component.get();
        RI_Component* root = comp->find();
        // A constraint joined to no awake dynamic body has no island of its
        // own: it gets one that stays awake.
        const bool alone = !root->island;
        RI_Island* island = find.islandOf(root);
        if (alone) find.stayAwake(island);
        if (comp->waket > island->waket) island->waket = comp->waket;
        pass.constraintIsland.push_back(island->index);
    }
}

// Every island stays awake: the awake lists are put in island order and the
// islands go back.
void keepAllAwake(RI_Space& w, IslandPass& pass) {
    regroup(*w.live, pass.bodyIsland, pass.bodies, pass);
    w.liveNodesKnown = false;
    regroup(*w.live_constraints, pass.constraintIsland, pass.constraints, pass);
    while (!w.islands->empty()) RI_Island::giveBack(w.islands->pop_unsafe());
}

// Takes every member of an awake list into its island.
template <class List>
void intoIslands(List& list) {
    while (!list.empty()) {
        const auto member = list.pop_unsafe();
        if constexpr (requires { member->liveNode; }) member->liveNode = nullptr;
        RI_Component* comp = member->component.get();
        RI_Island* island = comp->find()->island.get();
        comp->island = core::Ref<RI_Island>(island);
        island->comps->add(comp);
    }
}

// Puts a sleeping island's bodies, and its constraints, to sleep.
void putToSleep(RI_Space& w, RI_Island& island) {
    for (auto* node = island.comps->head; node; node = node->next) {
        RI_Component* c = node->elt.get();
        if (c->isBody) {
            phys::RI_Body* body = c->body;
            body->velx = 0;
            body->vely = 0;
            body->angvel = 0;
            c->setSleeping(true);
            for (auto* s = body->shapes->head; s; s = s->next) w.bphase->sync(s->elt.get());
            w.bodyCbSleep(body);
        } else {
            w.constraintCbSleep(c->constraint);
            c->setSleeping(true);
        }
    }
}

// Gives an awake island's members back to the awake lists, with its wake
// stamp, and the island back to its pool.
void giveBackAwake(RI_Space& w, const core::Ref<RI_Island>& island) {
    while (!island->comps->empty()) {
        core::Ref<RI_Component> c = island->comps->pop_unsafe();
        c->waket = island->waket;
        if (c->isBody)
            w.enterLive(c->body);
        else
            w.live_constraints->add(c->constraint);
        c->reset();
    }
    RI_Island::giveBack(island);
}

// Some island falls asleep: the components go into their islands, then each
// island either sleeps or gives its components back to the awake lists.
void settleIslands(RI_Space& w) {
    intoIslands(*w.live);
    intoIslands(*w.live_constraints);
    while (!w.islands->empty()) {
        core::Ref<RI_Island> island = w.islands->pop_unsafe();
        if (island->sleep)
            putToSleep(w, *island);
        else
            giveBackAwake(w, island);
    }
}

// The island count the pool and the pass's arrays were last filled for,
// process-wide like the pool, and forgotten when the pools are emptied.
int64_t g_islandsReservedFor = 0;

void forgetIslandReserve() noexcept { g_islandsReservedFor = 0; }

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&forgetIslandReserve>()))

}  // namespace

bool RI_Space::doForests(double dt) {
    uniteTouching(*this);
    IslandPass& pass = islandPass();
    pass.made.clear();
    IslandFinder find{*this, pass};
    findIslands(*this, find, dt);
    if (find.allAwake()) {
        keepAllAwake(*this, pass);
        return false;
    }
    settleIslands(*this);
    return true;
}

void RI_Space::reserveIslands(int64_t members) {
    // Each island, awake or asleep, holds at least one dynamic body or
    // constraint, and each of those is in at most one island's list.
    if (members <= g_islandsReservedFor) return;
    g_islandsReservedFor = members > 2 * g_islandsReservedFor ? members : 2 * g_islandsReservedFor;
    const size_t room = static_cast<size_t>(g_islandsReservedFor);
    IslandPass& pass = islandPass();
    for (std::vector<int32_t>* v : {&pass.bodyIsland, &pass.constraintIsland, &pass.slot}) v->reserve(room + 1);
    pass.made.reserve(room);
    pass.bodies.reserve(room);
    pass.constraints.reserve(room);
    // Islands and component list nodes are taken from their pools and given
    // back, so that the pools hold as many as the world may use at once.
    std::vector<core::Ref<RI_Island>> islandsTaken;
    std::vector<util::RINode_RI_Component*> nodesTaken;
    islandsTaken.reserve(room);
    nodesTaken.reserve(room);
    for (size_t i = 0; i < room; ++i) {
        islandsTaken.push_back(RI_Island::take());
        nodesTaken.push_back(util::RINode_RI_Component::take());
    }
    for (const core::Ref<RI_Island>& island : islandsTaken) RI_Island::giveBack(island);
    for (util::RINode_RI_Component* node : nodesTaken) util::RINode_RI_Component::giveBack(node);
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
