/*
 * Keeps the six filter words of a record and the flags its shapes derive from them in step, and
 * recycles records through a free list. A shape joins the list through `addShape` and leaves
 * through `remShape`; between the two, a write through `set` reaches it at once. `refreshShapes`
 * updates the flags alone, while `invalidate` also tells each shape that its filter changed. The
 * reflection table at the end sends writes by name through `set`, so they follow the same path.
 */
#include "rigid_impl/dynamics/RI_InteractionFilter.h"

#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

core::Ref<RI_InteractionFilter> RI_InteractionFilter::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_InteractionFilter::clearPool>()))

RI_InteractionFilter::RI_InteractionFilter() { feature_cons(); }

// `next` is a strong reference, so a plain release of a long chain would nest one destructor call
// per record; the chain is dropped explicitly instead.
RI_InteractionFilter::~RI_InteractionFilter() { util::ri_dropChain(next); }

core::Ref<RI_InteractionFilter> RI_InteractionFilter::take() { return util::ri_takeFree(ri_pool); }

// The public filter is unbound before the record is pushed, so no record on the free list is still
// tied to one.
void RI_InteractionFilter::giveBack(const core::Ref<RI_InteractionFilter>& f) {
    f->free();
    util::ri_pushFree(ri_pool, f);
}

void RI_InteractionFilter::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<rigid::dynamics::InteractionFilter> RI_InteractionFilter::wrapper() {
    // The public constructor takes a record of its own, which goes straight
    // back to the pool: the public filter is bound to this one.
    return util::RI_Maker<rigid::dynamics::InteractionFilter>::wrap(this, "rigid.dynamics.InteractionFilter",
                                                                    &RI_InteractionFilter::giveBack);
}

void RI_InteractionFilter::free() { util::RI_Maker<rigid::dynamics::InteractionFilter>::unbind(this); }

// A second call puts an empty list in place of the current one, and shapes on the old list are
// then no longer reached by `set` or `invalidate`.
void RI_InteractionFilter::feature_cons() { shapes = core::make<util::RIList_RI_Shape>(); }

// The shape keeps its node while this is its filter, and learns whether the
// words are the defaults (they may have been written while it was out of
// every world).
void RI_InteractionFilter::addShape(shape::RI_Shape* s) {
    // A shape has a single `filterNode` slot, so only the filter it currently refers to may use
    // it. `s->filter` must therefore point here before the call, or the shape's flag isn't
    // refreshed either.
    shapes->addKept(s, s->filter.get() == this, s->filterNode);
    if (s->filter.get() == this) s->takeFilterWords(*this);
}

void RI_InteractionFilter::remShape(shape::RI_Shape* s) {
    // Once off the list the shape misses later word writes; `addShape` makes up for that when it
    // returns.
    shapes->removeKept(s, s->filter.get() == this, s->filterNode);
}

// The shapes, `userData` and public filter stay with the source.
core::Ref<RI_InteractionFilter> RI_InteractionFilter::copy() const {
    core::Ref<RI_InteractionFilter> made = take();
    made->collisionGroup = collisionGroup;
    made->collisionMask = collisionMask;
    made->sensorGroup = sensorGroup;
    made->sensorMask = sensorMask;
    made->fluidGroup = fluidGroup;
    made->fluidMask = fluidMask;
    return made;
}

// If `collisionMask` goes from -1 to 0, `plain()` turns false; a shape still flagged as having the
// default words would let the narrow phase skip the tests, and its pairs would go on interacting.
void RI_InteractionFilter::set(int32_t RI_InteractionFilter::*word, int32_t v) {
    this->*word = v;
    refreshShapes();
}

void RI_InteractionFilter::refreshShapes() {
    for (auto* node = shapes->head; node; node = node->next) node->elt->takeFilterWords(*this);
}

void RI_InteractionFilter::invalidate() {
    for (auto* node = shapes->head; node; node = node->next) {
        // The flag is updated first, so that whatever `invalidate_filter` sets off already sees
        // the new words. The call must not unlink this node, since the loop reads `next` from it
        // afterwards.
        node->elt->takeFilterWords(*this);
        node->elt->invalidate_filter();
    }
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_InteractionFilter, "rigid_impl.dynamics.RI_InteractionFilter", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_InteractionFilter;
                      c.field("next", &T::next);
                      c.field("userData", &T::userData);
                      c.field("outer", &T::outer);
                      c.field("shapes", &T::shapes);
                      c.field("wrap_shapes", &T::wrap_shapes);
                      // A word written by name refreshes the shapes' flags.
                      auto word = [&c](const char* name, int32_t T::*member) {
                          // Both accessors hold `member` by value because they outlive this
                          // registration; `c` is needed only while it runs.
                          c.property(
                              name,
                              [member](core::Object& o) {
                                  return core::ValueConv<int32_t>::to(static_cast<T&>(o).*member);
                              },
                              [member](core::Object& o, const core::Value& v) {
                                  // This refreshes the flags but wakes no body; that takes a
                                  // separate `invalidate`.
                                  static_cast<T&>(o).set(member, core::ValueConv<int32_t>::from(v));
                              });
                      };
                      word("collisionGroup", &T::collisionGroup);
                      word("collisionMask", &T::collisionMask);
                      word("sensorGroup", &T::sensorGroup);
                      word("sensorMask", &T::sensorMask);
                      word("fluidGroup", &T::fluidGroup);
                      word("fluidMask", &T::fluidMask);
                      // The pool is static, so the object is ignored and every instance gives the
                      // same free list.
                      c.property(
                          "ri_pool", [](core::Object&) { return core::Value(T::ri_pool); },
                          [](core::Object&, const core::Value& v) { T::ri_pool = v.as<T>(); });
                      c.function("wrapper", &T::wrapper);
                      c.function("free", &T::free);
                      c.function("alloc", &T::alloc);
                      c.function("feature_cons", &T::feature_cons);
                      c.function("addShape", &T::addShape);
                      c.function("remShape", &T::remShape);
                      c.function("copy", &T::copy);
                      c.function("shouldCollide", &T::shouldCollide);
                      c.function("shouldSense", &T::shouldSense);
                      c.function("shouldFlow", &T::shouldFlow);
                      c.function("invalidate", &T::invalidate);
                  })
