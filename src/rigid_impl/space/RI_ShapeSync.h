#pragma once
// A shape's sync with its world's broadphase (RI_Broadphase::sync), written
// here so that the step's walks over every body, the validation's and the
// position update's, run it inline: each syncs every shape of every moving
// body, and most syncs end at the first tests (a leaf queued already, a box
// still inside its leaf's fat box). RI_Broadphase::sync is this function.

#include <cassert>

#include "../phys/RI_Body.h"
#include "../shape/RI_Shape.h"
#include "../util/RI_Flags.h"
#include "RI_AABBNode.h"
#include "RI_Broadphase.h"
#include "RI_Component.h"
#include "RI_DynAABBPhase.h"
#include "RI_Space.h"

namespace rigid_impl::space {

// Brings the shape's world box up to date (not while the world's continuous
// pass runs) and, in the tree broadphase, queues the shape's leaf when it
// left its fat box or changed tree.
inline void ri_syncShape(RI_Broadphase& phase, shape::RI_Shape* shape) {
    // The shape's own check of its flag, read here first so that a fresh
    // box costs no call.
    const auto freshen = [&phase, shape] {
        if (!phase.space->continuous && shape->zip_aabb) shape->validate_aabb();
    };
    if (phase.is_sweep) {
        // The sweep keeps no boxes of its own: it re-sorts before every use.
        freshen();
        return;
    }
    RI_AABBNode* leaf = shape->node;
    // Already queued: the refresh will take the box as it then stands.
    if (leaf->synced) return;
    freshen();
    const phys::RI_Body* body = shape->body;
    // The body's copy of its sleep state, on the line of its type.
    assert(body->asleep == body->component->sleeping && "a body's copy of its sleep state follows its component");
    const bool dyn = body->type != util::RI_Flags::id_BodyType_STATIC && !body->asleep;
    // A leaf out of the sync list is in a tree, its `box` a copy of its fat
    // box, on the line beside the one that holds the flags.
    if (leaf->dyn == dyn && leaf->box.contains(*shape->aabb)) return;
    leaf->synced = true;
    leaf->snext = phase.dynab->syncs;
    phase.dynab->syncs = leaf;
}

}  // namespace rigid_impl::space
