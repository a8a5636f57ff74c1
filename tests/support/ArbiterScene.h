#pragma once
// Arbiters between shapes of a NarrowScene for tests of the arbiter records
// and the contact solver: records are taken from their kind's free list, as
// the world's narrow phase takes them, and given back (retired, or pooled
// unassigned) when the scene goes, so that the free lists keep their counts.

#include <vector>

#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"
#include "rigid_impl/dynamics/RI_IContact.h"
#include "rigid_impl/dynamics/RI_SensorArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "support/NarrowScene.h"

namespace testsupport {

// Solver masses set by hand: the numbers the world would give (0 and 0 for a
// static body).
inline void setMasses(rigid_impl::phys::RI_Body& b, double inverseMass, double inverseInertia) {
    b.imass = b.smass = inverseMass;
    b.iinertia = b.sinertia = inverseInertia;
}

class ArbiterScene : public NarrowScene {
public:
    ArbiterScene() = default;
    ArbiterScene(const ArbiterScene&) = delete;
    ArbiterScene& operator=(const ArbiterScene&) = delete;
    ~ArbiterScene() {
        for (rigid_impl::dynamics::RI_Arbiter* a : taken) giveBack(a);
    }

    // A record of the kind from its free list (or new), not assigned.
    template <class Kind>
    Kind* take() {
        Kind* a = rigid_impl::util::ri_takeFree(Kind::ri_pool);
        taken.push_back(a);
        return a;
    }
    // A record assigned to the pair (s1, s2) with the shapes' ids.
    template <class Kind>
    Kind* assigned(rigid_impl::shape::RI_Shape* s1, rigid_impl::shape::RI_Shape* s2) {
        Kind* a = take<Kind>();
        a->assign(s1, s2, s1->id, s2->id);
        return a;
    }
    // The collision arbiter of a box resting on the ground: its reference
    // face the ground's top (y = 0), full friction, and one contact under
    // each of the box's bottom corners (x = -1 and x = 1, one unit below the
    // box's centre), the right one injected last.
    rigid_impl::dynamics::RI_ColArbiter* restingCorners(rigid_impl::shape::RI_Shape* ground,
                                                        rigid_impl::shape::RI_Shape* box,
                                                        rigid_impl::dynamics::RI_Contact*& left,
                                                        rigid_impl::dynamics::RI_Contact*& right) {
        auto* a = assigned<rigid_impl::dynamics::RI_ColArbiter>(ground, box);
        a->dyn_fric = a->stat_fric = 1;
        a->stamp = 1;
        a->ptype = 0;
        a->lnormx = 0;
        a->lnormy = 1;
        a->lproj = 1;
        left = a->injectContact(-1, 0, 0, 1, 0, 1);
        right = a->injectContact(1, 0, 0, 1, 0, 2);
        left->inner.lr1x = -1;
        left->inner.lr1y = -1;
        right->inner.lr1x = 1;
        right->inner.lr1y = -1;
        return a;
    }
    // Retires a record the test is done with (its kind's `retire`).
    void retire(rigid_impl::dynamics::RI_Arbiter* a) {
        std::erase(taken, a);
        retireKind(a);
    }

    std::vector<rigid_impl::dynamics::RI_Arbiter*> taken;

private:
    static void retireKind(rigid_impl::dynamics::RI_Arbiter* a) {
        if (a->colarb)
            a->colarb->retire();
        else if (a->fluidarb)
            a->fluidarb->retire();
        else
            a->sensorarb->retire();
    }
    static void giveBack(rigid_impl::dynamics::RI_Arbiter* a) {
        if (a->b1) {
            retireKind(a);
            return;
        }
        if (a->colarb)
            rigid_impl::util::ri_pushFree(rigid_impl::dynamics::RI_ColArbiter::ri_pool, a->colarb);
        else if (a->fluidarb)
            rigid_impl::util::ri_pushFree(rigid_impl::dynamics::RI_FluidArbiter::ri_pool, a->fluidarb);
        else
            rigid_impl::util::ri_pushFree(rigid_impl::dynamics::RI_SensorArbiter::ri_pool, a->sensorarb);
    }
};

}  // namespace testsupport
