/*
 * Puts retired sensor arbiters back on a free list threaded through `next`, and registers the
 * class and its members by name with the core class system. The drain of that list is registered
 * at startup as one of the context's pools, so it empties through the same call as the others.
 */
#include "rigid_impl/dynamics/RI_SensorArbiter.h"

#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SensorArbiter::clearPool>()))

void RI_SensorArbiter::retire() {
    // The push comes last: once on the free list the record may be handed out again, so its
    // teardown must be finished by then.
    sup_retire();
    free();
    util::ri_pushFree(ri_pool, this);
}

void RI_SensorArbiter::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_SensorArbiter, "rigid_impl.dynamics.RI_SensorArbiter",
                  rigid_impl::dynamics::RI_Arbiter, [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_SensorArbiter;
                      c.field("next", &T::next);
                      // The pool is static, so both accessors ignore the object they are given;
                      // writing an object of another class stores null.
                      c.property(
                          "ri_pool", [](core::Object&) { return core::Value(static_cast<core::Object*>(T::ri_pool)); },
                          [](core::Object&, const core::Value& v) { T::ri_pool = dynamic_cast<T*>(v.objectPtr()); });
                      c.function("alloc", &T::alloc);
                      c.function("free", &T::free);
                      c.function("assign", &T::assign);
                      c.function("retire", &T::retire);
                      c.function("makemutable", &T::makemutable);
                      c.function("makeimmutable", &T::makeimmutable);
                  })
