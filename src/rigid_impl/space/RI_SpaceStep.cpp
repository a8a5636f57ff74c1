// The time step: validation, the broadphase with the narrow phase, the
// pre-step of constraints and arbiters (BEGIN and END), the velocity solver,
// the position update, the continuous pass, the position solver, the
// invalidation of what moved (an awake body's in the island pass's walk),
// static sleep, islands and sleeping, the ONGOING pass and the delivery of
// every queued callback, in that order. Also the callback queue and the two
// validations.
#include <cassert>
#include <cmath>
#include <cstdint>

#include "core/Error.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_Listener.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_ShapeSync.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"

namespace rigid_impl::space {

using callbacks::RI_Callback;
using util::RI_Flags;

callbacks::RI_Callback* RI_Space::push_callback(callbacks::RI_Listener* i) {
    return RI_Callback::push_callback(callbacks.get(), i);
}

namespace {

// The parts of a body's validation that live and kinematic bodies share.
// Each stale flag is read here, where the validation would read it first,
// so that what is up to date costs no call.
void validateBody(RI_Space& w, phys::RI_Body* body) {
    body->sweepRadius = 0;
    body->eachShape([body](shape::RI_Shape* s) {
        if (s->isPolygon()) {
            shape::RI_Polygon* p = s->polygon;
            if (p->zip_sanitation) {
                p->zip_sanitation = false;
                p->splice_collinear_real();
            }
            if (p->zip_gaxi) p->validate_gaxi();
        }
        if (s->zip_sweepRadius) s->validate_sweepRadius();
        if (s->sweepRadius > body->sweepRadius) body->sweepRadius = s->sweepRadius;
    });
    if (body->zip_mass) body->validate_mass();
    if (body->zip_inertia) body->validate_inertia();
    // A sole shape answers without the list's record.
    if (body->soleShape || body->shapes->head) {
        if (body->zip_aabb) body->validate_aabb();
        if (body->zip_worldCOM) body->validate_worldCOM();
    }
    if (body->zip_gravMass) body->validate_gravMass();
    if (body->zip_axis) body->validate_axis();
    (void)w;
}

void syncBodyShapes(RI_Space& w, phys::RI_Body* body) {
    body->eachShape([&w](shape::RI_Shape* s) { ri_syncShape(*w.bphase, s); });
}

// Whether an arbiter on the world's lists joins two sleeping bodies.
[[maybe_unused]] bool sleepingPairListed(const RI_Space& w) {
    auto any = [](const auto& list) {
        for (auto* node = list->head; node; node = node->next) {
            const dynamics::RI_Arbiter* arb = node->elt.get();
            if (arb->b1->component->sleeping && arb->b2->component->sleeping) return true;
        }
        return false;
    };
    return any(w.c_arbiters_true) || any(w.c_arbiters_false) || any(w.f_arbiters) || any(w.s_arbiters);
}

}  // namespace

void RI_Space::listKinematics() {
    if (!kinematics->modified) {
        assert(kinematicsListed() && "every change of the list marks it modified");
        return;
    }
    kinematics->modified = false;
    kinematicBodies.clear();
    for (auto* n = kinematics->head; n; n = n->next) kinematicBodies.push_back(n->elt.get());
}

bool RI_Space::staticSleepListed() const {
    size_t i = 0;
    for (auto* n = staticsleep->head; n; n = n->next)
        if (i == staticSleepNodes.size() || staticSleepNodes[i++] != n) return false;
    return i == staticSleepNodes.size();
}

bool RI_Space::kinematicsListed() const {
    size_t i = 0;
    for (auto* n = kinematics->head; n; n = n->next)
        if (i == kinematicBodies.size() || kinematicBodies[i++] != n->elt.get()) return false;
    return i == kinematicBodies.size();
}

void RI_Space::validation() {
    cbsets->validate();
    for (auto* node = live->head; node; node = node->next) {
        phys::RI_Body* body = node->elt.get();
        validateBody(*this, body);
        RI_Component& comp = *body->component;
        if (comp.woken && body->cbSet) {
            for (auto* l = body->cbSet->bodylisteners->head; l; l = l->next) {
                callbacks::RI_BodyListener* x = l->elt.get();
                if (x->event != RI_Flags::id_CbEvent_WAKE) continue;
                RI_Callback* cb = push_callback(x);
                cb->event = RI_Flags::id_CbEvent_WAKE;
                cb->body = core::Ref<phys::RI_Body>(body);
            }
        }
        comp.woken = false;
        syncBodyShapes(*this, body);
    }
    listKinematics();
    for (phys::RI_Body* body : kinematicBodies) {
        validateBody(*this, body);
        syncBodyShapes(*this, body);
    }
    if (live_constraints->head) dropUnfitConstraints();
    for (auto* node = live_constraints->head; node; node = node->next) {
        constraint::RI_Constraint* con = node->elt.get();
        if (!con->active) continue;
        RI_Component& comp = *con->component;
        if (comp.woken && con->cbSet) {
            for (auto* l = con->cbSet->conlisteners->head; l; l = l->next) {
                callbacks::RI_ConstraintListener* x = l->elt.get();
                if (x->event != RI_Flags::id_CbEvent_WAKE) continue;
                RI_Callback* cb = push_callback(x);
                cb->event = RI_Flags::id_CbEvent_WAKE;
                cb->constraint = core::Ref<constraint::RI_Constraint>(con);
            }
        }
        comp.woken = false;
    }
}

void RI_Space::static_validation(phys::RI_Body* body) {
    if (body->shapes->head) body->validate_aabb();
    body->validate_mass();
    body->validate_inertia();
    for (auto* node = body->shapes->head; node; node = node->next) {
        shape::RI_Shape* s = node->elt.get();
        if (!s->isPolygon()) continue;
        shape::RI_Polygon* p = s->polygon;
        if (p->zip_sanitation) {
            p->zip_sanitation = false;
            p->splice_collinear_real();
        }
        p->validate_gaxi();
    }
    body->sweepFrozen = true;
}

void RI_Space::revalidateStatic(phys::RI_Body* body) {
    static_validation(body);
    syncBodyShapes(*this, body);
}

void RI_Space::step(double deltaTime, int32_t velocityIterations, int32_t positionIterations) {
    ri_refuseMidstep("step a space");
    // A handler may let go of the space's last owner; the step ends first.
    core::Ref<RI_Space> keep(this);
    // The free lists stay as they are until the handlers have run too.
    util::RI_Context::Busy busy("a space's step");
    // A step of no length, a negative one or one that is not a number would
    // turn every velocity into infinities and NaNs (the position update
    // divides by the step length): the world refuses it as it stands.
    if (!(deltaTime > 0) || !std::isfinite(deltaTime))
        throw core::Error("Error: A space's step length must be a positive, finite number of seconds");
    if (velocityIterations < 0) velocityIterations = 0;
    if (positionIterations < 0) positionIterations = 0;

    time += deltaTime;
    pre_dt = deltaTime;
    midstep = true;
    // A program's hook that raises (a pre-handler, a user constraint's)
    // ends the step where it stands; the space stays usable for the next.
    struct MidstepEnd {
        bool& flag;
        ~MidstepEnd() { flag = false; }
    } midstepEnd{midstep};
    // A step that an error left half done (a pre-handler that raised) must
    // not leave the next one inside the continuous pass.
    continuous = false;
    stamp = core::wrapAdd(stamp, 1);

    validation();
    preListening = listensForPre();
    bphase->broadphase(this, true);
    prestep(deltaTime);
    if (sortcontacts) sortContacts();
    updateVel(deltaTime);
    warmStart();
    iterateVel(velocityIterations);
    // The position update keeps the poses before it (pre_posx, pre_posy,
    // pre_rot) for the invalidation below.
    updatePos(deltaTime);
    continuous = true;
    continuousCollisions(deltaTime);
    continuous = false;
    iteratePos(positionIterations);
    // What moved is invalidated: the kinematic bodies here, the awake ones
    // in the island pass's walk over them (nothing between reads what the
    // invalidation marks).
    assert(kinematicsListed() && "the kinematic bodies are listed as the step began");
    for (phys::RI_Body* b : kinematicBodies) b->invalidateMotion();
    // The list's nodes are walked through the array that lists them (a
    // moving kinematic body stays on the list step after step). A node taken
    // off leaves the nodes after it in place; the array is listed again at
    // the next walk.
    if (staticsleep->modified) {
        staticsleep->modified = false;
        staticSleepNodes.clear();
        for (auto* n = staticsleep->head; n; n = n->next) staticSleepNodes.push_back(n);
    }
    assert(staticSleepListed() && "every change of the list marks it modified");
    util::RINode_RI_Body* pre = nullptr;
    bool staticSlept = false;
    for (util::RINode_RI_Body* node : staticSleepNodes) {
        phys::RI_Body* b = node->elt.get();
        if (b->isKinematic() && (b->velx != 0 || b->vely != 0 || b->angvel != 0)) {
            pre = node;
        } else if (b->kinematicDelaySleep) {
            b->kinematicDelaySleep = false;
            pre = node;
        } else {
            b->component->setSleeping(true);
            staticsleep->erase(pre);
            staticSlept = true;
        }
    }
    // An arbiter on the world's lists joins two sleeping bodies only when a
    // body fell asleep in this step or the narrow phase listed one between
    // sleeping bodies: the sweep of such arbiters has nothing to do
    // otherwise.
    if (doForests(deltaTime) || staticSlept || sleepSweepDue)
        sleepArbiters();
    else
        assert(!sleepingPairListed(*this));
    sleepSweepDue = false;
    midstep = false;
    preListening = true;
    ongoingPass();
    deliver();
}

void RI_Space::ongoingPass() {
    RI_CallbackSet* pre = callbackset_list.get();
    RI_CallbackSet* set = pre->next.get();
    while (set) {
        if (set->arbiters->empty()) {
            core::Ref<RI_CallbackSet> held(set);
            RI_CallbackSet* following = callbackset_list->erase(pre == callbackset_list.get() ? nullptr : pre);
            set->free();
            util::ri_pushFree(RI_CallbackSet::ri_pool, held);
            set = following;
            continue;
        }
        bool awake = false;
        for (auto* node = set->arbiters->head; node; node = node->next) {
            if (!node->elt->sleeping) {
                awake = true;
                break;
            }
        }
        callbacks::RI_CbSetPair* pair = callbacks::RI_CbSetPair::lookup(set->int1->cbSet.get(), set->int2->cbSet.get());
        for (auto* node = pair->listeners->head; node; node = node->next) {
            callbacks::RI_InteractionListener* x = node->elt.get();
            if (x->event != RI_Flags::id_CbEvent_ONGOING) continue;
            if (!awake && !x->allowSleepingCallbacks) continue;
            if (set->empty_arb(x->itype)) continue;
            RI_Callback* cb = push_callback(x);
            cb->event = RI_Flags::id_CbEvent_ONGOING;
            phys::RI_Interactor::int_callback(set, x, cb);
            cb->set = core::Ref<RI_CallbackSet>(set);
        }
        pre = set;
        set = set->next.get();
    }
}

void RI_Space::deliver() { RI_Callback::deliver(callbacks.get()); }

}  // namespace rigid_impl::space
