#pragma once
// One time-of-impact question about a pair of shapes and its answer: the
// pair, the fraction of the step at which they meet (or -1), the witness
// points and axis where the sweep last looked, and the bookkeeping of the
// world's continuous pass (the pair's arbiter, the frozen state of its bodies
// when the event was made, whether it involves a kinematic body).
//
// RI_SweepDistance::staticSweep and dynamicSweep fill it; the continuous pass
// and the convex casts make and keep events.
//
// Ownership: events are recycled through `ri_pool`, threaded through `next`
// (strong: the world's event list and the code handling one may share an
// event). The event owns its three vectors for life. `s1`, `s2` and
// `arbiter` are raw: an event lives within one continuous pass or cast,
// while its shapes are in the world; `alloc` clears them when the event is
// taken again.

#include "../util/RI_RecordBlocks.h"
#include "core/Object.h"

namespace rigid_impl::shape {
class RI_Shape;
}
namespace rigid_impl::dynamics {
class RI_ColArbiter;
}

namespace rigid_impl::geom {

class RI_Vec2;

class RI_ToiEvent : public core::Object {
    RI_BLOCK_RECORD(RI_ToiEvent)
public:
    RI_ToiEvent();
    ~RI_ToiEvent() override;

    core::Ref<RI_ToiEvent> next;
    // The fraction of the step at which the shapes meet; -1 for none.
    double toi = 0;
    // The first shape; the moving one of a static sweep.
    shape::RI_Shape* s1 = nullptr;
    shape::RI_Shape* s2 = nullptr;
    dynamics::RI_ColArbiter* arbiter = nullptr;
    bool frozen1 = false;
    bool frozen2 = false;
    // Witness points on s1 and s2 and the unit axis from s1 towards s2, at
    // the last fraction the sweep evaluated.
    core::Ref<RI_Vec2> c1;
    core::Ref<RI_Vec2> c2;
    core::Ref<RI_Vec2> axis;
    // The shapes came within the threshold while their witnesses moved apart.
    bool slipped = false;
    // The sweep gave up, or a sweep of two moving bodies declined a slow pair.
    bool failed = false;
    bool kinematic = false;

    static core::Ref<RI_ToiEvent> ri_pool;

    // The pool's head (or a new event), made ready by `alloc`.
    static core::Ref<RI_ToiEvent> take();
    static void giveBack(const core::Ref<RI_ToiEvent>& e);
    static void clearPool();

    // Readies an event for a new pair: no shapes, no arbiter, neither failed
    // nor slipped (a sweep only ever raises those two flags, so a flag left
    // from the event's last use would be read as this pair's).
    virtual void alloc();
    virtual void free() {}
};

}  // namespace rigid_impl::geom
