// The collision arbiter's record: binding to a pair and release, the
// material mix, contact injection, and the hooks behind its public contact
// list and normal. The contact solver is in RI_ColArbiterSolver.cpp.
#include "rigid_impl/dynamics/RI_ColArbiter.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/dynamics/ContactList.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Material.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

// The records waiting in ri_pool hang off a static raw pointer that belongs to no object, so the
// context is given clearPool as a plain callback through which it can empty that list.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_ColArbiter::clearPool>()))

RI_ColArbiter::RI_ColArbiter() : contacts(core::make<RI_Contact>()) {
    // The base's kind tag and typed pointer: code that holds an RI_Arbiter can tell from them that
    // it has a collision arbiter and reach this class.
    type = COL;
    colarb = this;
}

RI_ColArbiter::~RI_ColArbiter() {
    // The program may keep the normal, the contact list and contacts after
    // the record is gone.
    geom::RI_Vec2::detachHooks(wrap_normal);
    // The view's adder and subber are bound to the raw `this`, so a view that outlives the record
    // would call into freed memory if they stayed.
    if (wrap_contacts) wrap_contacts->ri_inner->ri_detachHooks();
    // Only contacts still listed need this; `retire` has already unlinked those of a record that
    // went through it.
    for (RI_Contact* c = contacts->begin(); c; c = c->next.get()) c->arbiter = nullptr;
}

// The edges are released and the overrides dropped when a pair ends. Were `userdef_restitution`
// still true, calcProperties in the next `assign` would skip the mix and the new pair would bounce
// with the old pair's value.
void RI_ColArbiter::free() {
    ref_edge1_ = nullptr;
    ref_edge2_ = nullptr;
    userdef_dyn_fric = false;
    userdef_stat_fric = false;
    userdef_restitution = false;
    userdef_rfric = false;
}

// Both shapes must be non-null and have a material. `s1` and `s2` are set before calcProperties
// because it reads the materials through them. The contact list is left alone, since contacts may
// be injected before this call.
void RI_ColArbiter::assign(shape::RI_Shape* s1_, shape::RI_Shape* s2_, int32_t id_, int32_t di_) {
    sup_assign(s1_, s2_, id_, di_);
    s1 = s1_;
    s2 = s2_;
    calcProperties();
}

// Runs on `assign` and again from validate_props after an invalidation. Each of the four values is
// guarded by its own flag, so a value set by the program survives while the others are mixed anew.
void RI_ColArbiter::calcProperties() {
    const phys::RI_Material& m1 = *s1->material;
    const phys::RI_Material& m2 = *s2->material;
    if (!userdef_restitution) {
        const double e1 = m1.elasticity;
        const double e2 = m2.elasticity;
        // One side of negative infinite elasticity wins over one of positive
        // infinite elasticity.
        if (e1 <= RI_Const::NEGINF() || e2 <= RI_Const::NEGINF()) {
            restitution = 0;
        } else if (e1 >= RI_Const::POSINF() || e2 >= RI_Const::POSINF()) {
            restitution = 1;
        } else {
            // The mean, held in [0, 1]: 0.4 and 0.8 give 0.6, 1.8 and 0.6 give 1.2 and so 1, -1
            // and 0.5 give -0.25 and so 0. The infinities are settled first because the sum of
            // opposite ones is NaN, which would pass both clamps.
            restitution = (e1 + e2) * 0.5;
            if (restitution < 0)
                restitution = 0;
            else if (restitution > 1)
                restitution = 1;
        }
    }
    // The frictions mix by geometric mean: 0.4 and 0.9 give the root of 0.36, which is 0.6. A zero
    // on either side makes the pair frictionless, however rough the other is.
    if (!userdef_dyn_fric) dyn_fric = std::sqrt(m1.dynamicFriction * m2.dynamicFriction);
    if (!userdef_stat_fric) stat_fric = std::sqrt(m1.staticFriction * m2.staticFriction);
    if (!userdef_rfric) rfric = std::sqrt(m1.rollingFriction * m2.rollingFriction);
}

// Reached from injectContact when no contact has the hash; the caller then fills in position,
// distance and stamp. A contact from the pool may carry impulses of its former use, which
// warmStart would apply to these bodies, so they are zeroed.
RI_Contact* RI_ColArbiter::freshContact(int32_t hash) {
    core::Ref<RI_Contact> made = RI_Contact::take();
    RI_Contact* c = made.get();
    c->inner.jnAcc = 0;
    c->inner.jtAcc = 0;
    c->hash = hash;
    c->fresh = true;
    c->arbiter = this;
    // The rolling impulse is kept per record, not per contact, so what was accumulated before this
    // contact appeared is discarded.
    jrAcc = 0;
    contacts->add(c);
    // The next injectContact starts its search at `firstContact` and asserts that it matches the
    // list.
    listsChanged();
    return c;
}

// Ends the record's use for a pair but keeps the object and its public views for the next one.
// Everything borrowed or held for the old pair has to be dropped here, as `assign` does not clear
// it.
void RI_ColArbiter::retire() {
    sup_retire();
    while (!contacts->empty()) {
        core::Ref<RI_Contact> c = contacts->pop_unsafe();
        // The program may still hold the contact, which must not lead back to a record that will
        // soon serve another pair.
        c->arbiter = nullptr;
        RI_Contact::giveBack(c);
    }
    // One refresh after the loop is enough: the list is empty, so `firstContact` becomes null.
    listsChanged();
    // Nothing chosen points into the free list.
    c1 = nullptr;
    oc1 = nullptr;
    c2 = nullptr;
    oc2 = nullptr;
    // The packed rows decide by these flags whether to follow `c2`, so flags and pointers are
    // cleared together.
    hc2 = false;
    hpc2 = false;
    // This is the member function above, not the C library's `free`.
    free();
    util::ri_pushFree(ri_pool, this);
    // The record lives on in the free list, so it can still be written after the push. A step
    // length left here would pass for an earlier pre-step of the next pair.
    pre_dt = -1;
}

void RI_ColArbiter::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

// The state is stored in `mutable_` as well as in the views because a view may not exist yet;
// setupcontacts reads it when it makes the list.
void RI_ColArbiter::makemutable() {
    mutable_ = true;
    if (wrap_normal) wrap_normal->ri_inner->_immutable = false;
    if (wrap_contacts) wrap_contacts->ri_inner->immutable = false;
}

void RI_ColArbiter::makeimmutable() {
    mutable_ = false;
    if (wrap_normal) wrap_normal->ri_inner->_immutable = true;
    if (wrap_contacts) wrap_contacts->ri_inner->immutable = true;
}

void RI_ColArbiter::setupcontacts() {
    wrap_contacts = util::RI_ContactList::get(contacts, true);
    util::RI_ContactList& view = *wrap_contacts->ri_inner;
    view.immutable = !mutable_;
    view.adder = util::RI_Fn<bool(rigid::dynamics::Contact*)>::bind<&RI_ColArbiter::contacts_adder>(this);
    // contacts_subber does the whole removal itself, keeping `firstContact` and the chosen
    // contacts in step with the list.
    view.dontremove = true;
    view.subber = util::RI_Fn<void(rigid::dynamics::Contact*)>::bind<&RI_ColArbiter::contacts_subber>(this);
}

// Refuses every addition through the public list; contacts enter by injectContact, which gives
// them their hash and stamp.
bool RI_ColArbiter::contacts_adder(rigid::dynamics::Contact*) { return false; }

// The list is singly linked, so the walk remembers the predecessor that `erase` needs; null stands
// for removing the first contact. A contact that is not in this list changes nothing.
void RI_ColArbiter::contacts_subber(rigid::dynamics::Contact* x) {
    RI_Contact* target = x->ri_inner.get();
    RI_Contact* preC = nullptr;
    RI_Contact* c = contacts->begin();
    while (c && c != target) {
        preC = c;
        c = c->next.get();
    }
    if (!c) return;
    // A removed contact takes no further part; the next pre-step or clean-up
    // chooses again.
    if (c == oc1 || c == oc2) {
        // Both choices go even if only one contact is removed, because the two-contact terms were
        // made for the two together.
        c1 = nullptr;
        oc1 = nullptr;
        c2 = nullptr;
        oc2 = nullptr;
        hc2 = false;
        hpc2 = false;
    }
    // Keeps the contact alive once `erase` has dropped the list's hold, as it is still used below.
    core::Ref<RI_Contact> gone(c);
    contacts->erase(preC);
    listsChanged();
    gone->arbiter = nullptr;
    RI_Contact::giveBack(gone);
}

// The zeros are placeholders: normal_validate fills in the numbers when the vector is read, so a
// normal renewed by injectContact shows up without any notice to the view.
void RI_ColArbiter::getnormal() {
    wrap_normal = geom::RI_Vec2::takePublic(0, 0, false);
    geom::RI_Vec2& v = *wrap_normal->ri_inner;
    v.weak = false;
    v._immutable = true;
    v._inuse = true;
    // No write hook: a write through the view is overwritten by the next read.
    v._validate = util::RI_Fn<void()>::bind<&RI_ColArbiter::normal_validate>(this);
}

void RI_ColArbiter::normal_validate() {
    // The view outlasts a pair, so a read between two uses fails here and does not show the former
    // pair's normal.
    if (cleared) throw core::Error("Error: Arbiter not currently in use");
    geom::RI_Vec2& v = *wrap_normal->ri_inner;
    // Shown from the shape with the smaller id toward the other, the order in
    // which the public arbiter names its shapes.
    const bool flip = ws1->id > ws2->id;
    // With ids 7 and 3 and a stored normal of (0, 1), the view shows (0, -1). Only the view is
    // flipped; `nx` and `ny` keep pointing from the first body to the second, as the solver
    // expects.
    v.x = flip ? -nx : nx;
    v.y = flip ? -ny : ny;
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_ColArbiter, "rigid_impl.dynamics.RI_ColArbiter",
                  rigid_impl::dynamics::RI_Arbiter, [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_ColArbiter;
                      c.field("outer_zn", &T::outer_zn);
                      c.field("dyn_fric", &T::dyn_fric);
                      c.field("stat_fric", &T::stat_fric);
                      c.field("restitution", &T::restitution);
                      c.field("rfric", &T::rfric);
                      c.field("userdef_dyn_fric", &T::userdef_dyn_fric);
                      c.field("userdef_stat_fric", &T::userdef_stat_fric);
                      c.field("userdef_restitution", &T::userdef_restitution);
                      c.field("userdef_rfric", &T::userdef_rfric);
                      c.field("s1", &T::s1);
                      c.field("s2", &T::s2);
                      c.field("contacts", &T::contacts);
                      c.field("wrap_contacts", &T::wrap_contacts);
                      c.field("firstContact", &T::firstContact);
                      c.field("nx", &T::nx);
                      c.field("ny", &T::ny);
                      c.field("wrap_normal", &T::wrap_normal);
                      c.field("kMassa", &T::kMassa);
                      c.field("kMassb", &T::kMassb);
                      c.field("kMassc", &T::kMassc);
                      c.field("Ka", &T::Ka);
                      c.field("Kb", &T::Kb);
                      c.field("Kc", &T::Kc);
                      c.field("rMass", &T::rMass);
                      c.field("jrAcc", &T::jrAcc);
                      c.field("rn1a", &T::rn1a);
                      c.field("rt1a", &T::rt1a);
                      c.field("rn1b", &T::rn1b);
                      c.field("rt1b", &T::rt1b);
                      c.field("rn2a", &T::rn2a);
                      c.field("rt2a", &T::rt2a);
                      c.field("rn2b", &T::rn2b);
                      c.field("rt2b", &T::rt2b);
                      c.field("k1x", &T::k1x);
                      c.field("k1y", &T::k1y);
                      c.field("k2x", &T::k2x);
                      c.field("k2y", &T::k2y);
                      c.field("surfacex", &T::surfacex);
                      c.field("surfacey", &T::surfacey);
                      c.field("ptype", &T::ptype);
                      c.field("lnormx", &T::lnormx);
                      c.field("lnormy", &T::lnormy);
                      c.field("lproj", &T::lproj);
                      c.field("radius", &T::radius);
                      c.field("rev", &T::rev);
                      c.field("biasCoef", &T::biasCoef);
                      c.field("ref_edge1_", &T::ref_edge1_);
                      c.field("ref_edge2_", &T::ref_edge2_);
                      c.field("ref_vertex_", &T::ref_vertex_);
                      c.field("oc1", &T::oc1);
                      c.field("oc2", &T::oc2);
                      c.field("hc2", &T::hc2);
                      c.field("hpc2", &T::hpc2);
                      c.field("next", &T::next);
                      c.field("stat", &T::stat);
                      // `mutable` is a C++ keyword, so the registered name differs from the
                      // member's.
                      c.field("mutable", &T::mutable_);
                      c.field("pre_dt", &T::pre_dt);
                      // The pool head is static, so the accessors ignore the object they are
                      // called on. Assigning a value that is not a record of this class makes the
                      // cast give null, and the head becomes null.
                      c.property(
                          "ri_pool", [](core::Object&) { return core::Value(static_cast<core::Object*>(T::ri_pool)); },
                          [](core::Object&, const core::Value& v) { T::ri_pool = dynamic_cast<T*>(v.objectPtr()); });
                      c.function("normal_validate", &T::normal_validate);
                      c.function("getnormal", &T::getnormal);
                      c.function("alloc", &T::alloc);
                      c.function("free", &T::free);
                      c.function("injectContact", &T::injectContact);
                      c.function("assign", &T::assign);
                      c.function("calcProperties", &T::calcProperties);
                      c.function("validate_props", &T::validate_props);
                      c.function("retire", &T::retire);
                      c.function("makemutable", &T::makemutable);
                      c.function("makeimmutable", &T::makeimmutable);
                      c.function("contacts_adder", &T::contacts_adder);
                      c.function("contacts_subber", &T::contacts_subber);
                      c.function("setupcontacts", &T::setupcontacts);
                      c.function("cleanupContacts", &T::cleanupContacts);
                      c.function("preStep", &T::preStep);
                      c.function("warmStart", &T::warmStart);
                      c.function("applyImpulseVel", &T::applyImpulseVel);
                      c.function("applyImpulsePos", &T::applyImpulsePos);
                  })
