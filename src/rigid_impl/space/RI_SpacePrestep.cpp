// The pre-step of one arbiter: where the interaction events of a step arise.
// It parks the arbiters of sleeping pairs, files a new arbiter into the
// callback sets of its interactor pairs and queues BEGIN when the first
// arbiter of a listener's interaction types arises between a pair, and END
// when the last one goes; it retires arbiters untouched for too long, sets
// `active` and `presentable`, and runs the kind's solver pre-step (or takes
// the answer of the one the narrow phase ran).
#include <cassert>

#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid_impl/callbacks/RI_Callback.h"
#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

using dynamics::RI_Arbiter;
using util::RI_Flags;

namespace {

// An arbiter turned active or inactive: the lists that show it mark the
// change for their views.
void activityChanged(RI_Space& w, const RI_Arbiter* arb) {
    arb->b1->arbiters->modified = true;
    arb->b2->arbiters->modified = true;
    w.c_arbiters_true->modified = true;
    w.c_arbiters_false->modified = true;
    w.f_arbiters->modified = true;
    w.s_arbiters->modified = true;
}

}  // namespace

bool RI_Space::presteparb(RI_Arbiter* arb, double dt, bool cont) {
    // Nearly every arbiter of a running world is a collision arbiter whose
    // pre-step the narrow phase ran (only in the broadphase, for an arbiter
    // that one of its bodies kept awake), renewed in an earlier step as well
    // and still held: it starts and ends nothing, is not retired, and only
    // takes the pre-step's answer. That case is settled first, with the
    // steps below that it would take, before the work of the others.
    if (arb->prestepped && !arb->cleared && !arb->fresh && !arb->intchange &&
        !(core::wrapAdd(arb->up_stamp, rigid::Config::arbiterExpirationDelay) < stamp)) {
        assert(!cont && arb->colarb && arb->up_stamp == stamp && (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0);
        arb->prestepped = false;
        const bool wasActive = arb->active;
        arb->active = arb->presentable = true;
        if (arb->prestepNone) arb->active = false;
        if (arb->active != wasActive) activityChanged(*this, arb);
        return false;
    }
    // A pre-step the narrow phase ran is taken once.
    const bool early = arb->prestepped;
    if (early) {
        assert(!cont && arb->up_stamp == stamp && (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0);
        assert(!(arb->b1->component->sleeping && arb->b2->component->sleeping));
        arb->prestepped = false;
    } else if (!arb->cleared && arb->b1->component->sleeping && arb->b2->component->sleeping) {
        arb->sleep_stamp = stamp;
        arb->sleeping = true;
        return true;
    }

    // A cleared arbiter counted nowhere has nothing left to report.
    if (!(arb->cleared && arb->present == 0 && !arb->intchange)) {
        const bool end = !cont && arb->up_stamp == core::wrapSub(stamp, 1) && !arb->cleared && !arb->intchange;
        const bool begin = arb->fresh && !arb->cleared && !arb->intchange;
        if (end) arb->endGenerated = stamp;
        if (end || begin || arb->cleared || arb->intchange) {
            MRCA_chains(arb->ws1, arb->ws2);
            for (auto* n1 = mrca1->head; n1; n1 = n1->next) {
                phys::RI_Interactor* i1 = n1->elt.get();
                for (auto* n2 = mrca2->head; n2; n2 = n2->next) {
                    phys::RI_Interactor* i2 = n2->elt.get();
                    callbacks::RI_CbSetPair* pair = callbacks::RI_CbSetPair::lookup(i1->cbSet.get(), i2->cbSet.get());
                    if (pair->listeners->empty()) continue;
                    RI_CallbackSet* set = phys::RI_Interactor::get(i1, i2);
                    if (!begin && !arb->intchange) {
                        // Every pair with listeners has its set while the
                        // arbiter is counted; one without has nothing to end.
                        if (!set) continue;
                        --arb->present;
                        set->remove_arb(arb);
                        queueEnds(pair, set, arb);
                        if (set->arbiters->empty()) remove_callbackset(set);
                        continue;
                    }
                    core::Ref<RI_CallbackSet> held;
                    if (!set) {
                        held = RI_CallbackSet::get(i1, i2);
                        set = held.get();
                        add_callbackset(set);
                    }
                    for (auto* node = pair->listeners->head; node; node = node->next) {
                        callbacks::RI_InteractionListener* x = node->elt.get();
                        if (x->event != RI_Flags::id_CbEvent_BEGIN || (x->itype & arb->type) == 0) continue;
                        if (!set->empty_arb(x->itype)) continue;
                        callbacks::RI_Callback* cb = push_callback(x);
                        cb->event = RI_Flags::id_CbEvent_BEGIN;
                        phys::RI_Interactor::int_callback(set, x, cb);
                        cb->set = core::Ref<RI_CallbackSet>(set);
                    }
                    if (set->add_arb(arb)) ++arb->present;
                }
            }
        }
        arb->fresh = false;
        arb->intchange = false;
    }

    const int32_t delay = arb->type == RI_Arbiter::COL ? rigid::Config::arbiterExpirationDelay : 0;
    if (arb->cleared || core::wrapAdd(arb->up_stamp, delay) < stamp) {
        if (dynamics::RI_ColArbiter* col = arb->colarb)
            col->retire();
        else if (dynamics::RI_SensorArbiter* sensor = arb->sensorarb)
            sensor->retire();
        else
            arb->fluidarb->retire();
        return true;
    }

    const bool wasActive = arb->active;
    arb->active = arb->presentable = arb->up_stamp == stamp;
    if ((arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0) {
        if (arb->up_stamp == stamp) {
            if (dynamics::RI_ColArbiter* col = arb->colarb) {
                if (early ? arb->prestepNone : col->preStep(dt)) arb->active = false;
            } else if (dynamics::RI_FluidArbiter* fluid = arb->fluidarb) {
                fluid->preStep(this, dt);
            }
        }
    } else if (dynamics::RI_ColArbiter* col = arb->colarb) {
        if (col->cleanupContacts()) arb->active = false;
    }
    if (arb->active != wasActive) activityChanged(*this, arb);
    return false;
}

}  // namespace rigid_impl::space
