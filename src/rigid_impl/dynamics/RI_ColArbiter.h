#pragma once
// The arbiter of a pair of shapes that collide (RI_Arbiter is the base): the
// pair's contact points with their solver terms, the contact normal, the
// mixed material properties, the geometry the position correction needs,
// and the solver state of the two-contact case.
//
// The world's narrow phase takes a record, lets the contact generation fill
// it (`injectContact` and the geometry fields), then `assign`s it; each later
// step renews the contacts by their hash. At the arbiter pre-step an accepted
// arbiter runs `preStep` (in a step without PRE listeners the narrow phase
// has run it already), any other `cleanupContacts`; the solver phases then
// run `warmStart`, `applyImpulseVel` per velocity iteration and
// `applyImpulsePos` per position iteration. `retire` gives the record and its
// contacts back to their free lists.
//
// The solver is a sequential-impulse solver with accumulated, clamped
// impulses carried from step to step, a block solver for the normal
// impulses of two contacts, and a position correction that moves the bodies
// by a fraction (`biasCoef`) of the penetration beyond the slop.
//
// Ownership: the record owns its list head (`contacts`), the public contact
// list and normal views (made on first request and kept through every
// reuse, their hooks cleared when the record goes) and holds its reference
// edges while it is assigned. `firstContact` borrows the first contact of
// its list; `oc1` and `oc2` borrow contacts of its own list, chosen anew by
// each pre-step or clean-up, and `c1` and `c2` their solver terms.
// `outer_zn` is a back pointer to the public CollisionArbiter, cleared with
// `outer`. The free list is threaded through the raw `next` (see
// RI_Arbiter for the count it holds).
//
// Layout, the base's fields included: a step walks thousands of these records
// in list order, not memory order, so in a large pile each pass's first read
// of a line waits for memory, and what counts is how many lines a pass reads.
// The record is aligned to a cache line. What a running step does not read
// lies at its head (the base's facade, views and shape holds) and tail (the
// public views, the list heads, the free-list link); between them, in this
// order: the bodies, stamps and flags that every pass over the arbiters reads
// (all that the islands' walk, the contact sort and the world's pre-step of an
// arbiter that the narrow phase pre-stepped read of it, on one line), then the
// base's links and kind, with the ids and event stamps, which besides the
// narrow phase only the making, beginning, ending, sleeping and waking of an
// arbiter read, then the shapes, contacts and geometry of the narrow phase,
// then the solver terms of the first contact. A pair of circles reads nothing
// past `kMassc`: six lines of the ten. Polygon pairs go on to the reference
// face and the terms of a second contact. The walks that ask for some of an
// arbiter's lines ahead name a field on each (RI_DynAABBPhase.cpp,
// RI_SpaceSolver.cpp, RI_SpaceIslands.cpp), so a change of this order changes
// what they ask for.

#include <cassert>
#include <cstdint>

#include "../util/RI_RecordBlocks.h"
#include "RI_Arbiter.h"
#include "RI_Contact.h"
#include "RI_IContact.h"

namespace rigid_impl::dynamics {

class alignas(64) RI_ColArbiter final : public RI_Arbiter {
    CORE_CLASS(RI_ColArbiter)
    RI_BLOCK_RECORD(RI_ColArbiter)
public:
    RI_ColArbiter();
    ~RI_ColArbiter() override;

    // What the narrow phase, the pre-step and the row loads read of every
    // pair: the shapes, the contacts and the contact geometry.
    // The two shapes as assigned (the base's ws1, ws2 until swap_features).
    shape::RI_Shape* s1 = nullptr;
    shape::RI_Shape* s2 = nullptr;
    // The first contact (the `next` of the head `contacts`), where the head
    // pointer would be: the narrow phase, the contact tests and the contact
    // choice reach it without first waiting for the head record's lines.
    // Every edit of the list that may change its first contact sets it anew
    // (`listsChanged`).
    RI_Contact* firstContact = nullptr;
    // The unit normal from the first body toward the second.
    double nx = 0;
    double ny = 0;
    // The sum of the rounding radii (circles); not 0 enables rolling friction.
    double radius = 0;
    double biasCoef = 0;
    // The contact geometry for the position correction, written by the
    // contact generation: 0 a reference face on the first body's shape, 1 on
    // the second's (with the face's local normal and offset, `lnormx`
    // below), 2 a point against a point.
    int32_t ptype = 0;
    bool rev = false;
    // At least one body is not dynamic: the world keeps the arbiter in its
    // list `c_arbiters_true`, else in `c_arbiters_false`.
    bool stat = false;
    // The contacts in use: the first, and the second when `hc2` (velocity)
    // or `hpc2` (position), with their solver terms (`c1` is `&oc1->inner`,
    // `c2` is `&oc2->inner`), which the row loads and stores reach from here.
    bool hc2 = false;
    bool hpc2 = false;
    RI_IContact* c1 = nullptr;
    RI_Contact* oc1 = nullptr;
    RI_IContact* c2 = nullptr;
    RI_Contact* oc2 = nullptr;
    // The solver terms of every pair, the first contact's.
    // The mixed material properties of the pair.
    double dyn_fric = 0;
    double stat_fric = 0;
    double restitution = 0;
    double rfric = 0;
    // The step length of the previous pre-step; -1 when there was none.
    double pre_dt = -1;
    double rMass = 0;
    double jrAcc = 0;
    // Lever-arm products of the first (1) and second (2) contact for the
    // first (a) and second (b) body: rn = r x n, rt = r . n.
    double rn1a = 0;
    double rt1a = 0;
    double rn1b = 0;
    double rt1b = 0;
    // Relative kinematic velocity at the first and second contact.
    double k1x = 0;
    double k1y = 0;
    // The negated sum of the two bodies' surface velocities.
    double surfacex = 0;
    double surfacey = 0;
    // The inverse of the two-contact normal-mass matrix, which the position
    // row loads for every pair (the matrix itself is `Ka`, `Kb`, `Kc`).
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;
    // The reference face of the contact geometry (`ptype` 0 or 1), and the
    // edges of a polygon contact's faces, which the contact generation holds
    // for the public arbiter.
    int32_t ref_vertex_ = 0;
    double lnormx = 0;
    double lnormy = 0;
    double lproj = 0;
    core::Ref<shape::RI_Edge> ref_edge1_;
    core::Ref<shape::RI_Edge> ref_edge2_;
    // The rest of the solver terms of a pair with two contacts in use.
    double Ka = 0;
    double Kb = 0;
    double Kc = 0;
    double rn2a = 0;
    double rt2a = 0;
    double rn2b = 0;
    double rt2b = 0;
    double k2x = 0;
    double k2y = 0;
    // What no pass of a step reads.
    rigid::dynamics::CollisionArbiter* outer_zn = nullptr;
    // Set through the public arbiter: not mixed from the materials again.
    bool userdef_dyn_fric = false;
    bool userdef_stat_fric = false;
    bool userdef_restitution = false;
    bool userdef_rfric = false;
    // The public normal and contact list are flagged mutable (recorded, not
    // enforced).
    bool mutable_ = false;
    core::Ref<rigid::dynamics::ContactList> wrap_contacts;
    core::Ref<rigid::geom::Vec2> wrap_normal;
    RI_ColArbiter* next = nullptr;
    // The head of the contacts, read only when the list changes (see
    // `firstContact`).
    core::Ref<RI_Contact> contacts;

    // The free list of the kind.
    static inline RI_ColArbiter* ri_pool = nullptr;

    // The pool hooks of a record taken and given back.
    void alloc() noexcept {}
    void free();
    // sup_assign, the shapes, and the material mix.
    void assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di);
    void calcProperties();
    void validate_props() {
        if (!invalidated) return;
        invalidated = false;
        calcProperties();
    }
    // Adds or renews the contact of one feature pair and answers it. Inline,
    // as the contact tests renew far more often than they make.
    RI_Contact* injectContact(double px, double py, double nx_, double ny_, double dist, int32_t hash,
                              bool posOnly = false) {
        assert(firstContact == contacts->begin());
        RI_Contact* c = firstContact;
        while (c && c->hash != hash) c = c->next.get();
        if (c) {
            // Renewed: the accumulated impulses stay, to warm-start the solver.
            c->fresh = false;
        } else {
            c = freshContact(hash);
        }
        c->px = px;
        c->py = py;
        nx = nx_;
        ny = ny_;
        c->dist = dist;
        c->stamp = stamp;
        c->posOnly = posOnly;
        return c;
    }
    // Drops expired contacts, marks the others active or not and chooses
    // the contacts in use; true when no usable contact is left.
    bool cleanupContacts();
    // Releases the record and its contacts, and returns it to the free list.
    void retire();
    void makemutable();
    void makeimmutable();

    // The public contact list and normal (made on first request).
    void setupcontacts();
    bool contacts_adder(rigid::dynamics::Contact* x);
    void contacts_subber(rigid::dynamics::Contact* x);
    void getnormal();
    void normal_validate();

    // The contact solver (RI_ColArbiterSolver.cpp). `preStep` answers true
    // when the arbiter has no usable contact in the step.
    bool preStep(double dt);
    void warmStart() noexcept;
    void applyImpulseVel() noexcept;
    void applyImpulsePos() noexcept;

    // Empties the free list.
    static void clearPool() noexcept;

    // Takes the first contact of `contacts` again; every edit of the list
    // that may change its first contact calls it.
    void listsChanged() noexcept { firstContact = contacts->begin(); }

private:
    // A contact new to the record, its impulses and the record's rolling
    // impulse at zero.
    RI_Contact* freshContact(int32_t hash);
    // The walk shared by the clean-up and the pre-step: drops expired
    // contacts, sets `active`, chooses c1/oc1 and c2/oc2 (running `onActive`
    // on every active contact as it is chosen), then applies the rules for
    // position-only points. Answers true when no usable contact is left.
    template <class OnActive>
    bool chooseContacts(OnActive&& onActive);
};

}  // namespace rigid_impl::dynamics
