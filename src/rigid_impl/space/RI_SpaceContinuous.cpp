// Continuous collision: fast, bullet and kinematic bodies meet other shapes
// at their time of impact instead of passing through them, and fast sensor
// shapes meet. After the position update has moved every body to the end of
// the step and grown the boxes of the swept ones, the broadphase's
// continuous pass sweeps each candidate pair to its time of impact
// (`continuousEvent`); the events are then handled one at a time in order of
// their times, each pair moved to its impact, its arbiter made there by the
// narrow phase, its velocities solved once and its bodies frozen at that pose.
#include <cassert>
#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_ToiEvent.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"

namespace rigid_impl::space {

using dynamics::RI_Arbiter;
using geom::RI_SweepDistance;
using geom::RI_ToiEvent;
using util::RI_Flags;

namespace {

void giveBack(RI_ToiEvent* e) { RI_ToiEvent::giveBack(core::Ref<RI_ToiEvent>(e)); }

// Puts the frozen shape second, since the static sweep takes the moving shape as s1 and the
// resting one as s2. The flags are set outright, not read from the bodies, so they describe a pair
// in which s1 was frozen and s2 was still moving.
void exchange(RI_ToiEvent* e) {
    shape::RI_Shape* s = e->s1;
    e->s1 = e->s2;
    e->s2 = s;
    e->frozen1 = false;
    e->frozen2 = true;
}

}  // namespace

// Returns `in_arb` unchanged on every path; the outcome is the event added to `toiEvents`, which
// `continuousCollisions` consumes.
RI_Arbiter* RI_Space::continuousEvent(shape::RI_Shape* s1, shape::RI_Shape* s2, bool stat, RI_Arbiter* in_arb, bool) {
    phys::RI_Body* b1 = s1->body;
    phys::RI_Body* b2 = s2->body;
    if ((b1->sweepFrozen && b2->sweepFrozen) || b1->disableCCD || b2->disableCCD) return in_arb;
    // An existing arbiter without a `colarb` is not a collision arbiter and gets no event.
    if (in_arb && !in_arb->colarb) return in_arb;
    const int32_t code = interactionType(s1, s2, b1, b2);
    if (code != 1 && code != 2) return in_arb;
    if (!stat && !b1->bullet && !b2->bullet) return in_arb;

    core::Ref<RI_ToiEvent> held = RI_ToiEvent::take();
    RI_ToiEvent* e = held.get();
    const double dt = pre_dt;
    const double slop = rigid::Config::collisionSlopCCD;
    if (!b1->isKinematic() && !b2->isKinematic() && stat) {
        e->s1 = b1->isDynamic() ? s1 : s2;
        e->s2 = b1->isDynamic() ? s2 : s1;
        e->kinematic = false;
        RI_SweepDistance::staticSweep(e, dt, 0, slop);
    } else {
        e->s1 = s1;
        e->s2 = s2;
        e->kinematic = b1->isKinematic() || b2->isKinematic();
        if (b1->sweepFrozen) {
            exchange(e);
            RI_SweepDistance::staticSweep(e, dt, 0, slop);
        } else if (b2->sweepFrozen) {
            RI_SweepDistance::staticSweep(e, dt, 0, slop);
        } else {
            RI_SweepDistance::dynamicSweep(e, dt, 0, slop, false);
        }
    }
    // A `stat` pair that misses is dropped here, but two moving bodies that miss stay listed with
    // their negative time. The event loop passes over them, yet sweeps them again if another
    // impact freezes one of them, because the changed motion may then produce a hit.
    if ((stat && e->toi < 0) || e->failed) {
        giveBack(e);
        return in_arb;
    }
    toiEvents->add(e);
    // Records the freeze state for which `toi` holds; a later mismatch tells the event loop that
    // the time is stale. Read through e->s1 and e->s2 because the shapes may have been swapped
    // above.
    e->frozen1 = e->s1->body->sweepFrozen;
    e->frozen2 = e->s2->body->sweepFrozen;
    e->arbiter = in_arb ? in_arb->colarb : nullptr;
    return in_arb;
}

void RI_Space::continuousCollisions(double deltaTime) {
    // One full turn per step as an angular velocity, so `deltaTime` must not be zero. At 1/60 it
    // is about 377, and fmod turns 400 into about 23 and -400 into about -23: the same angle at
    // the end of the step with far less turning.
    const double wrap = 2 * 3.141592653589793 / deltaTime;
    const double slop = rigid::Config::collisionSlopCCD;
    preListening = listensForPre();
    bphase->broadphase(this, false);

    using Node = util::RINode_RI_ToiEvent;
    // The whole list is scanned again for each event, since handling one can freeze bodies and
    // change the times of the others.
    for (;;) {
        Node* best = nullptr;
        Node* bestPre = nullptr;
        double bestTime = 2.0;
        bool bestKinematic = false;
        Node* pre = nullptr;
        Node* node = toiEvents->head;
        while (node) {
            RI_ToiEvent* e = node->elt.get();
            phys::RI_Body* b1 = e->s1->body;
            phys::RI_Body* b2 = e->s2->body;
            // Two frozen bodies will not move again this step, so their event matters only if the
            // shapes overlap where they stand; time 0 then brings it forward.
            if (b1->sweepFrozen && b2->sweepFrozen) {
                if (e->toi != 0 && geom::RI_Collide::testCollide_safe(e->s1, e->s2)) {
                    e->toi = 0;
                } else {
                    // The reference keeps the event alive between leaving the list and returning
                    // to the pool. `pre` stays put, because the node after the erased one now
                    // follows it.
                    core::Ref<RI_ToiEvent> held(e);
                    node = toiEvents->erase(pre);
                    giveBack(e);
                    continue;
                }
            }
            if (e->frozen1 != b1->sweepFrozen || e->frozen2 != b2->sweepFrozen) {
                if (e->kinematic) {
                    core::Ref<RI_ToiEvent> held(e);
                    node = toiEvents->erase(pre);
                    giveBack(e);
                    continue;
                }
                e->frozen1 = b1->sweepFrozen;
                e->frozen2 = b2->sweepFrozen;
                if (e->frozen1) exchange(e);
                // The old time assumed that both bodies move. With one at rest at its impact pose,
                // the hit may come at another time or not at all.
                RI_SweepDistance::staticSweep(e, deltaTime, 0, slop);
                if (e->toi < 0) {
                    core::Ref<RI_ToiEvent> held(e);
                    node = toiEvents->erase(pre);
                    giveBack(e);
                    continue;
                }
            }
            // A kinematic event replaces an ordinary best even when it is later: 0.3 followed by a
            // kinematic 0.7 leaves 0.7. That becomes the time to beat, so an ordinary 0.5 further
            // down the list still wins.
            if (e->toi >= 0 && (e->toi < bestTime || (!bestKinematic && e->kinematic))) {
                best = node;
                bestPre = pre;
                bestTime = e->toi;
                bestKinematic = e->kinematic;
            }
            pre = node;
            node = node->next;
        }
        if (!best) break;

        core::Ref<RI_ToiEvent> event(best->elt.get());
        // `bestPre` is still linked, as the scan erases only the node it stands on, never one it
        // has passed.
        toiEvents->erase(bestPre);
        const double t = event->toi;
        phys::RI_Body* b1 = event->s1->body;
        phys::RI_Body* b2 = event->s2->body;
        if (!b1->sweepFrozen) {
            b1->sweepIntegrate(t * deltaTime);
            b1->sweepValidate(event->s1);
        }
        if (!b2->sweepFrozen) {
            b2->sweepIntegrate(t * deltaTime);
            b2->sweepValidate(event->s2);
        }
        posRowsCurrent = false;
        RI_Arbiter* arb = narrowPhase(event->s1, event->s2, true, event->arbiter, true);
        if (!arb) {
            RI_Arbiter* old = event->arbiter;
            if (old && old->pair) {
                old->pair->arb = nullptr;
                old->pair = nullptr;
            }
        } else {
            // The solve covers this contact alone and changes both angular velocities, so the
            // sweep velocities are refreshed from them afterwards.
            if (!presteparb(arb, deltaTime, true) && arb->colarb && arb->active &&
                (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0) {
                dynamics::RI_ColArbiter* col = arb->colarb;
                col->warmStart();
                for (int i = 0; i < 4; ++i) col->applyImpulseVel();
                b1->sweep_angvel = std::fmod(b1->angvel, wrap);
                b2->sweep_angvel = std::fmod(b2->angvel, wrap);
            }
            // Only an active, accepted collision freezes bodies. After any other outcome they stay
            // free to meet later events and finish the step.
            if (arb->active && (arb->immState & RI_Flags::id_ImmState_ACCEPT) != 0 && arb->type == RI_Arbiter::COL) {
                for (phys::RI_Body* b : {b1, b2}) {
                    if (b->sweepFrozen || b->isKinematic()) continue;
                    b->sweepFrozen = true;
                    // `continuousEvent` queues no failed event, so a failure seen here comes from
                    // a sweep repeated in the loop above.
                    if (event->failed) {
                        b->sweep_angvel = 0;
                        b->angvel = 0;
                    } else if (event->slipped) {
                        b->sweep_angvel *= rigid::Config::angularCCDSlipScale;
                        b->angvel = b->sweep_angvel;
                    } else {
                        b->angvel = b->sweep_angvel;
                    }
                }
            }
        }
        // A handled event goes back to the pool like the others, so that the
        // pass allocates nothing once warm.
        giveBack(event.get());
        // An event at time 1 lies at the end of the step, so nothing after it is handled and the
        // rest return to the pool.
        if (!(t < 1)) break;
    }
    while (!toiEvents->empty()) giveBack(toiEvents->pop_unsafe().get());
    assert(kinematicsListed() && "the kinematic bodies are listed as the step began");
    for (phys::RI_Body* b : kinematicBodies) {
        b->sweepIntegrate(deltaTime);
        b->sweepTime = 0;
    }
    // `sweepIntegrate` takes a time within the step, not an increment, so a body left at an
    // event's time is carried on to the end. Frozen bodies keep their impact pose and give up the
    // rest of their motion. `sweepTime` is cleared last, making the final pose the start of the
    // next sweep.
    for (auto* n = live->head; n; n = n->next) {
        phys::RI_Body* b = n->elt.get();
        if (!b->sweepFrozen) b->sweepIntegrate(deltaTime);
        b->sweepTime = 0;
    }
}

}  // namespace rigid_impl::space
