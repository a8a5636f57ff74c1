/*
 * Handles what a contact record needs outside the solver: recycling through a free list, a public
 * contact made on demand, and a public view of the point's position. `take` and `giveBack` move
 * records in and out of `ri_pool`, which is threaded through the same `next` that links a contact
 * list, so a record must be unlinked before it is given back. Nothing is pushed to the public
 * side: the position view holds a hook that copies px and py when it is read.
 */
#include "rigid_impl/dynamics/RI_Contact.h"

#include "rigid/dynamics/Contact.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

core::Ref<RI_Contact> RI_Contact::ri_pool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Contact::clearPool>()))

RI_Contact::RI_Contact() = default;

RI_Contact::~RI_Contact() {
    // The program may keep the position view after the contact is gone.
    geom::RI_Vec2::detachHooks(wrap_position);
    // `next` is a strong link; left to the member's own destructor, a long chain would be released
    // by nested destructor calls, one level per contact.
    util::ri_dropChain(next);
}

core::Ref<rigid::dynamics::Contact> RI_Contact::wrapper() {
    // `outer` does not keep the public contact alive, the returned reference does. Once its
    // destructor has cleared `outer`, a later call makes a new one.
    if (outer) return core::Ref<rigid::dynamics::Contact>(outer);
    // Lowers the flag on every way out, also when making the public object throws.
    struct Lower {
        ~Lower() { internal = false; }
    } lower;
    internal = true;
    core::Ref<rigid::dynamics::Contact> made = util::RI_Maker<rigid::dynamics::Contact>::make("rigid.dynamics.Contact");
    outer = made.get();
    // Only this direction owns: the public contact keeps the record alive, while `outer` adds no
    // count, so the two form no cycle.
    made->ri_inner = core::Ref<RI_Contact>(this);
    return made;
}

void RI_Contact::getposition() {
    // The zeros are placeholders; the view holds the real point only after its validate hook has
    // run.
    wrap_position = geom::RI_Vec2::takePublic(0, 0, false);
    geom::RI_Vec2& v = *wrap_position->ri_inner;
    v.weak = false;
    v._inuse = true;
    v._immutable = true;
    // No write hook: a write through the view is overwritten by the next read.
    v._validate = util::RI_Fn<void()>::bind<&RI_Contact::position_validate>(this);
}

void RI_Contact::position_validate() {
    geom::RI_Vec2& v = *wrap_position->ri_inner;
    v.x = px;
    v.y = py;
}

// The order matters: `free` nulls `arbiter`, so the pointer is tested before it is followed.
bool RI_Contact::inactiveme() const noexcept { return !active || !arbiter || !arbiter->active; }

core::Ref<RI_Contact> RI_Contact::take() { return util::ri_takeFree(ri_pool); }

// `free` clears only `arbiter`. Stamp, hash, flags and solver terms stay in the pooled record as
// they were, so whoever takes it next must not rely on them being zero.
void RI_Contact::giveBack(const core::Ref<RI_Contact>& c) {
    c->free();
    util::ri_pushFree(ri_pool, c);
}

void RI_Contact::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_Contact, "rigid_impl.dynamics.RI_Contact", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_Contact;
                      c.field("outer", &T::outer);
                      c.field("px", &T::px);
                      c.field("py", &T::py);
                      c.field("wrap_position", &T::wrap_position);
                      c.field("arbiter", &T::arbiter);
                      c.field("active", &T::active);
                      c.field("posOnly", &T::posOnly);
                      c.field("stamp", &T::stamp);
                      c.field("hash", &T::hash);
                      c.field("fresh", &T::fresh);
                      c.field("dist", &T::dist);
                      c.field("elasticity", &T::elasticity);
                      c.field("next", &T::next);
                      c.field("_inuse", &T::_inuse);
                      c.field("modified", &T::modified);
                      c.field("pushmod", &T::pushmod);
                      c.field("length", &T::length);
                      // A static member has no address inside an object, so it is described by
                      // accessors that ignore the object they are given.
                      c.property(
                          "internal", [](core::Object&) { return core::Value(T::internal); },
                          [](core::Object&, const core::Value& v) { T::internal = v.asBool(); });
                      c.property(
                          "ri_pool", [](core::Object&) { return core::Value(T::ri_pool); },
                          [](core::Object&, const core::Value& v) { T::ri_pool = v.as<T>(); });
                      c.function("wrapper", &T::wrapper);
                      c.function("position_validate", &T::position_validate);
                      c.function("getposition", &T::getposition);
                      c.function("inactiveme", &T::inactiveme);
                      c.function("free", &T::free);
                      c.function("alloc", &T::alloc);
                  })
