#pragma once
// What the body and shape model asks of the world, and nothing more.
//
// Bodies, shapes, compounds and callback types live outside any world most of
// their life; a few of their operations must tell the world when they are in
// one (wake a body, keep the callback bookkeeping, enter a shape into the
// broadphase, move a member between the space's lists). The model does not
// know the world's classes: it keeps a raw `space` pointer to an opaque
// rigid_impl::space::RI_Space and calls the world through the hooks below.
//
// The world fills every hook once, at start-up, from its own sources (RI_AT_STARTUP
// in the space's source). While no world is linked in the hooks stay null, no
// record can be in a space, and so no hook is ever called: each call site is
// reached only with a non-null `space` (or a non-empty list of world records,
// which only the world fills). Tests install fake hooks over a stand-in space
// pointer to watch the model's side of these calls.
//
// Hooks are plain function pointers taking the space first: they run on hot
// paths (waking on every shape change) and never allocate.

#include <cstdint>
#include <vector>

#include "RI_ElementTypes.h"
#include "RI_Fn.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
}  // namespace rigid_impl::space
namespace rigid_impl::constraint {
class RI_CopyHelper;
}  // namespace rigid_impl::constraint

namespace rigid_impl::util {

template <class E>
class RIList;

class RI_WorldSeam final {
public:
    RI_WorldSeam() = delete;

    using Space = space::RI_Space;
    using Body = phys::RI_Body;
    using Shape = shape::RI_Shape;
    using Compound = phys::RI_Compound;
    using Interactor = phys::RI_Interactor;
    using Constraint = constraint::RI_Constraint;
    using CbSet = callbacks::RI_CbSet;

    // Waking. `non_inlined_wake` does nothing for the world body; otherwise it
    // stamps the body's component, keeps a kinematic body awake one step more
    // and wakes its island when it sleeps. `wakeCompound` wakes every member
    // body and constraint of a compound, its children included.
    static inline void (*non_inlined_wake)(Space*, Body*, bool fst) = nullptr;
    static inline void (*wakeCompound)(Space*, Compound*) = nullptr;
    // The step counter of the space (the rest test compares wake stamps to it).
    static inline int32_t (*stamp)(Space*) = nullptr;

    // Shapes: a shape that joins a body in a space enters the broadphase; a
    // shape leaving such a body ends its arbiters (and wakes the body unless
    // `flag` is set) while it still has its body.
    static inline void (*bphase_insert)(Space*, Shape*) = nullptr;
    // (`removed_shape` also runs the shape's removedFromSpace.)
    static inline void (*removed_shape)(Space*, Shape*, bool flag) = nullptr;
    // A static body in a space took a new shape or pose: the space prepares
    // it again as it did when the body joined, and hands the broadphase its
    // shapes' new boxes (static bodies are not validated by the step).
    static inline void (*revalidateStatic)(Space*, Body*) = nullptr;
    // A body in a space changes type: the space files it anew and stores the id.
    static inline void (*transmitType)(Space*, Body*, int32_t typeId) = nullptr;
    // A shape in a space changed what it senses: its broadphase looks for
    // its partners again (RI_Broadphase::searchAgain).
    static inline void (*searchAgain)(Space*, Shape*) = nullptr;
    // A body that left the space: the space's list of fluid arbiters is marked
    // changed.
    static inline void (*f_arbiters_modified)(Space*) = nullptr;

    // Callback bookkeeping. `cbsets_get` answers the space's interned set for
    // a list of types (null for an empty list), `cbset_validate` refreshes
    // the set's stale listener caches, `cbset_release` forgets a set whose
    // count reached 0 (empties its caches and type list, pools it), and
    // `cbset_invalidate_pairs` marks the listener caches of every pair that
    // holds the set stale. `freshInteractorType` and `nullInteractorType` run
    // after an interactor took its set and before it drops it (intx2 null
    // means intx).
    static inline CbSet* (*cbsets_get)(Space*, RIList<callbacks::RI_CbType>* types) = nullptr;
    static inline void (*cbset_validate)(CbSet*) = nullptr;
    static inline void (*cbset_release)(Space*, CbSet*) = nullptr;
    static inline void (*cbset_invalidate_pairs)(CbSet*) = nullptr;
    static inline void (*freshInteractorType)(Space*, Interactor* intx, Interactor* intx2) = nullptr;
    static inline void (*nullInteractorType)(Space*, Interactor* intx, Interactor* intx2) = nullptr;

    // Raises core::Error when the space is in the middle of a step (a
    // pre-handler runs): a compound in a space checks it before its members
    // change, as the space's own lists do.
    static inline void (*refuseMidstep)(Space*, const char* what) = nullptr;

    // Membership of the space's top level: enter or leave the simulation
    // (with everything the member holds).
    static inline void (*addBody)(Space*, Body*) = nullptr;
    static inline void (*remBody)(Space*, Body*) = nullptr;
    static inline void (*addConstraint)(Space*, Constraint*) = nullptr;
    static inline void (*remConstraint)(Space*, Constraint*) = nullptr;
    static inline void (*addCompound)(Space*, Compound*) = nullptr;
    static inline void (*remCompound)(Space*, Compound*) = nullptr;
    // The space's internal top-level lists, which a compound that breaks apart
    // fills directly (no hook of the space's public lists runs).
    static inline RIList<phys::RI_Body>* (*bodies)(Space*) = nullptr;
    static inline RIList<constraint::RI_Constraint>* (*constraints)(Space*) = nullptr;
    static inline RIList<phys::RI_Compound>* (*compounds)(Space*) = nullptr;
    // The public objects of a space: the space itself and its public lists of
    // top-level bodies, constraints and compounds (their adders and subbers
    // move a member in and out of the space).
    static inline rigid::space::Space* (*outer)(Space*) = nullptr;
    static inline Space* (*inner)(rigid::space::Space*) = nullptr;
    static inline rigid::phys::BodyList* (*wrap_bodies)(Space*) = nullptr;
    static inline rigid::constraint::ConstraintList* (*wrap_constraints)(Space*) = nullptr;
    static inline rigid::phys::CompoundList* (*wrap_compounds)(Space*) = nullptr;

    // Constraints, outside any space too: calls `visit` with each body the
    // constraint links (body1, then body2 unless the same), and copies a
    // constraint, binding the copies of the bodies in `copied` and adding a
    // pending reference (RI_CopyHelper::todo) for each other body (see
    // RI_Compound::copy).
    static inline void (*visitBodies)(Constraint*, RI_Fn<void(Body*)> visit) = nullptr;
    static inline core::Ref<rigid::constraint::Constraint> (*copyConstraint)(
        Constraint*, std::vector<core::Ref<constraint::RI_CopyHelper>>& copied,
        std::vector<core::Ref<constraint::RI_CopyHelper>>& pending) = nullptr;
};

}  // namespace rigid_impl::util
