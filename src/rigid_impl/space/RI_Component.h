#pragma once
// The union-find node of one body or one active constraint in a world: the
// island pass unites the components of touching awake bodies and their
// constraints, and an island sleeps and wakes as a whole. `sleeping` is the
// sleep state of its body or constraint everywhere in the engine.
//
// A body holds one exactly while it is in a space; a constraint while it is
// active in one. Between steps an awake component is in the reset state
// (`parent` itself, `rank` 0, no island); a member of a sleeping island keeps
// the links the island pass left it and holds the island alive.
//
// Records are recycled through `ri_pool`, threaded through `next`; one owner
// at a time (the pool or the body or constraint) holds each. `body`,
// `constraint` and `parent` are raw: the holder clears the first two when it
// gives the record back, and `parent` only links components of one island
// or of one island pass, which are all reset before any of them leaves.

#include <cstdint>

#include "../util/RI_ElementTypes.h"
#include "../util/RI_RecordBlocks.h"
#include "core/Object.h"

namespace rigid_impl::space {

class RI_Island;

class RI_Component : public core::Object {
    RI_BLOCK_RECORD(RI_Component)
public:
    RI_Component();
    ~RI_Component() override;

    RI_Component* next = nullptr;
    // The root of the set is its own parent.
    RI_Component* parent;
    int32_t rank = 0;
    bool isBody = false;
    phys::RI_Body* body = nullptr;
    constraint::RI_Constraint* constraint = nullptr;
    core::Ref<RI_Island> island;
    // Written only through setSleeping, which keeps the body's copy.
    bool sleeping = false;
    // The space's step stamp of the last time it moved or was woken.
    int32_t waket = 0;
    // A WAKE event is owed: woken outside a step, raised by the next one.
    bool woken = false;

    static inline RI_Component* ri_pool = nullptr;

    void free() noexcept {
        body = nullptr;
        constraint = nullptr;
    }
    void alloc() noexcept {}
    // Back to the awake state: its own root, out of any island.
    void reset();
    // Falls asleep or wakes, and so does the copy of the state in its body's
    // record (phys::RI_Body::asleep).
    void setSleeping(bool asleep) noexcept;

    // The root of the component's set, pointing every component met on the
    // way straight at it.
    RI_Component* find() noexcept {
        RI_Component* up = parent;
        if (up == this) return this;
        // Just below the root, where the pointing changes nothing: most
        // finds after the first union of a component end here.
        if (up->parent == up) return up;
        return findFar();
    }
    // Unites two distinct roots by rank; on equal ranks `y` goes under `x`.
    static void unite(RI_Component* x, RI_Component* y) noexcept {
        if (x->rank < y->rank) {
            x->parent = y;
        } else {
            y->parent = x;
            if (x->rank == y->rank) ++x->rank;
        }
    }

    static void clearPool() noexcept;

private:
    // find for a component at least two steps below its root.
    RI_Component* findFar() noexcept;
};

}  // namespace rigid_impl::space
