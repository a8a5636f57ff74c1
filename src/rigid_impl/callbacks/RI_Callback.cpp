/*
 * Runs the pooled callback records from creation to delivery: `take` pulls one off the free list,
 * `push_callback` appends it to a holder's queue with its listener, and `deliver` pops it, makes
 * or reuses the public callback for the listener's type, calls the handler and returns the record
 * through `giveBack`. The queue operations move a counted reference into raw links with `detach`
 * and back out with `adopt`. The free list and its counters are static, so all queues share them.
 */
#include "rigid_impl/callbacks/RI_Callback.h"

#include <span>
#include <string>
#include <utility>

#include "core/Error.h"
#include "core/Reservations.h"
#include "rigid/callbacks/BodyCallback.h"
#include "rigid/callbacks/ConstraintCallback.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/callbacks/PreCallback.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_CallbackSet.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::callbacks {

using util::RI_Flags;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Callback::ri_clearPool>()))

RI_Callback::RI_Callback() = default;

RI_Callback::~RI_Callback() {
    // Only a holder reaches here with links: a popped record's are cleared,
    // and a queued or pooled one is never destroyed while linked.
    RI_Callback* e = next;
    // The links come off the holder before the first drop, so anything that runs while a record is
    // released finds this queue empty.
    next = nullptr;
    prev = nullptr;
    while (e) {
        // Read before the drop, which may destroy e.
        RI_Callback* following = e->next;
        e->next = nullptr;
        e->prev = nullptr;
        ri_drop(e);
        e = following;
    }
}

core::Ref<rigid::callbacks::BodyCallback> RI_Callback::wrapper_body() {
    if (!outer_body) {
        outer_body = core::make<rigid::callbacks::BodyCallback>();
        outer_body->ri_inner = this;
    }
    return outer_body;
}

core::Ref<rigid::callbacks::ConstraintCallback> RI_Callback::wrapper_con() {
    if (!outer_con) {
        outer_con = core::make<rigid::callbacks::ConstraintCallback>();
        outer_con->ri_inner = this;
    }
    return outer_con;
}

core::Ref<rigid::callbacks::InteractionCallback> RI_Callback::wrapper_int() {
    if (!outer_int) {
        outer_int = core::make<rigid::callbacks::InteractionCallback>();
        outer_int->ri_inner = this;
    }
    // Runs on each call, not only the first, because a reused record may carry another pair or a
    // set that has since been released.
    genarbs();
    return outer_int;
}

core::Ref<rigid::callbacks::PreCallback> RI_Callback::wrapper_pre() {
    if (!outer_pre) {
        outer_pre = core::make<rigid::callbacks::PreCallback>();
        outer_pre->ri_inner = this;
    }
    return outer_pre;
}

core::Ref<util::RIList_RI_Arbiter> RI_Callback::shownArbiters() {
    // A set released or reused since the record was queued no longer holds
    // this pair's arbiters.
    space::RI_CallbackSet* s = set.get();
    // The pair matches in both orders, since int1 and int2 here follow the listener's order: a
    // record holding (B, A) still matches a set holding (A, B).
    const bool ours =
        s && !s->freed &&
        ((s->int1 == int1.get() && s->int2 == int2.get()) || (s->int1 == int2.get() && s->int2 == int1.get()));
    if (ours) return s->arbiters;
    if (!_noArbiters) _noArbiters = core::make<util::RIList_RI_Arbiter>();
    return _noArbiters;
}

void RI_Callback::genarbs() {
    // Without the seam installed no list is made and the callback goes without one, which is why
    // `free` checks the view for null.
    if (!wrap_arbiters) {
        if (!util::RI_CallbackSeam::arbiterList) return;
        wrap_arbiters = util::RI_CallbackSeam::arbiterList(wrap_arbiters_view);
    }
    // The same public list is pointed at another inner list, so its length is marked for
    // recounting and its remembered position is dropped.
    wrap_arbiters_view->inner = shownArbiters();
    wrap_arbiters_view->zip_length = true;
    wrap_arbiters_view->at_ite = nullptr;
}

// `detach` hands the caller's reference to the raw links, so the record's count does not change
// while it is queued. On an empty list `prev` is null and the holder's `next` is set instead,
// making r both ends.
void RI_Callback::push(core::Ref<RI_Callback> o) {
    RI_Callback* r = o.detach();
    r->next = nullptr;
    r->prev = prev;
    if (prev)
        prev->next = r;
    else
        next = r;
    prev = r;
    ++length;
}

void RI_Callback::push_rev(core::Ref<RI_Callback> o) {
    RI_Callback* r = o.detach();
    r->prev = nullptr;
    r->next = next;
    if (next)
        next->prev = r;
    else
        prev = r;
    next = r;
    ++length;
}

// Popping from A, B leaves B first with a null `prev`; popping the only record nulls both ends of
// the holder. `adopt` takes back the reference that push detached, without counting it again.
core::Ref<RI_Callback> RI_Callback::pop() {
    RI_Callback* r = next;
    next = r->next;
    if (next)
        next->prev = nullptr;
    else
        prev = nullptr;
    --length;
    r->next = nullptr;
    r->prev = nullptr;
    return core::Ref<RI_Callback>::adopt(r);
}

core::Ref<RI_Callback> RI_Callback::pop_rev() {
    RI_Callback* r = prev;
    prev = r->prev;
    if (prev)
        prev->next = nullptr;
    else
        next = nullptr;
    --length;
    r->next = nullptr;
    r->prev = nullptr;
    return core::Ref<RI_Callback>::adopt(r);
}

void RI_Callback::clear() {
    while (next) ri_drop(pop().detach());
}

RI_Callback* RI_Callback::splice(RI_Callback* o) {
    // Kept first, because o's links are cleared below and the drop may destroy o.
    RI_Callback* following = o->next;
    if (o->prev)
        o->prev->next = o->next;
    else
        next = o->next;
    if (o->next)
        o->next->prev = o->prev;
    else
        prev = o->prev;
    --length;
    o->next = nullptr;
    o->prev = nullptr;
    ri_drop(o);
    return following;
}

// The first record goes to the back: A, B, C becomes B, C, A. The list must hold at least one
// record, as pop does not check.
void RI_Callback::rotateL() { push(pop()); }

void RI_Callback::rotateR() { push_rev(pop_rev()); }

// Walks i links from the front, so at(0) is the first record and an index equal to `length`
// answers null; a larger one would follow a null link.
RI_Callback* RI_Callback::at(int32_t i) const noexcept {
    RI_Callback* r = next;
    while (i-- > 0) r = r->next;
    return r;
}

RI_Callback* RI_Callback::rev_at(int32_t i) const noexcept {
    RI_Callback* r = prev;
    while (i-- > 0) r = r->prev;
    return r;
}

void RI_Callback::free() {
    int1 = nullptr;
    int2 = nullptr;
    body = nullptr;
    constraint = nullptr;
    listener = nullptr;
    // Cleared before the view is rebound: with no set, shownArbiters answers the record's own
    // empty list.
    set = nullptr;
    // A program that kept the list reads an empty one, never a freed set's.
    if (wrap_arbiters_view) wrap_arbiters_view->inner = shownArbiters();
}

namespace {

// Onto the free list, with its interaction callback and arbiter list made.
void makeFreeRecords(RI_Callback*& pool, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        RI_Callback* record = new RI_Callback();
        // No pair or set is attached yet, so the arbiter list made here starts on the empty list.
        record->wrapper_int();
        util::ri_pushFree(pool, record);
    }
}

}  // namespace

core::Ref<RI_Callback> RI_Callback::take() {
    if (!ri_pool) {
        // Each refill matches the number made so far, with 64 as the floor: batches run 64, 64,
        // 128, 256, bringing `ri_made` to 64, 128, 256, 512.
        const int64_t batch = ri_made > kFirstBatch ? ri_made : kFirstBatch;
        makeFreeRecords(ri_pool, batch);
        ri_made += batch;
    }
    if constexpr (core::PeakCount::kCounted) ri_mostTaken.held(static_cast<size_t>(++ri_taken));
    return core::Ref<RI_Callback>::adopt(util::ri_takeFree(ri_pool));
}

// Freed before pooling, so an idle record keeps no body, listener or set alive. The count is
// guarded because ri_clearPool zeroes it even while records are out, and those may still come
// back.
void RI_Callback::giveBack(core::Ref<RI_Callback> record) {
    record->free();
    util::ri_pushFree(ri_pool, record.detach());
    if constexpr (core::PeakCount::kCounted)
        if (ri_taken > 0) --ri_taken;
}

// Compares with records made, not with those free now: with 64 made, reserve(100) adds 36 and
// reserve(50) adds none.
void RI_Callback::reserve(int64_t count) {
    if (count > ri_made) {
        makeFreeRecords(ri_pool, count - ri_made);
        ri_made = count;
    }
    // The peak restarts from the records out at present, not from zero.
    ri_mostTaken.restart(static_cast<size_t>(ri_taken));
    core::Reservations::asked("physics callbacks", static_cast<size_t>(count), [] { return ri_mostTaken.most(); });
}

void RI_Callback::ri_clearPool() noexcept {
    util::ri_drainFreeList(ri_pool);
    // The next take from the empty list starts again with a batch of 64.
    ri_made = 0;
    ri_taken = 0;
}

RI_Callback* RI_Callback::push_callback(RI_Callback* queue, RI_Listener* listener) {
    core::Ref<RI_Callback> record = take();
    // Read before the move empties the reference; the queue then owns the record, so the raw
    // pointer holds while it stays queued.
    RI_Callback* r = record.get();
    queue->push(std::move(record));
    r->listener = core::Ref<RI_Listener>(listener);
    return r;
}

core::Value RI_Callback::ri_call(const core::Ref<core::Function>& handler, const core::Value& argument,
                                 const RI_Listener* listener) {
    if (!handler) {
        std::string which = listener && listener->outer ? listener->outer->toString() : std::string("A listener");
        throw core::Error("Error: " + which + " has no handler; give it one or take it out of its space");
    }
    // The handler may drop the listener's hold on it (replace itself).
    core::Ref<core::Function> keep = handler;
    return keep->call(std::span<const core::Value>(&argument, 1));
}

void RI_Callback::deliver(RI_Callback* queue) {
    // Each record leaves the queue before its handler runs, so the links are already consistent if
    // the handler pushes more records or raises.
    while (!queue->empty()) {
        // Back to the free list whatever the handler does, raising included.
        struct Recycle {
            core::Ref<RI_Callback> record;
            ~Recycle() { giveBack(std::move(record)); }
        } popped{queue->pop()};
        RI_Callback& cb = *popped.record;
        core::Ref<RI_Listener> listener = cb.listener;
        // Skipping still recycles the record, as `popped` is destroyed on continue.
        if (!listener) continue;
        switch (listener->type) {
            case RI_Flags::id_ListenerType_BODY:
                ri_call(listener->body->handler, core::Value(cb.wrapper_body()), listener.get());
                break;
            case RI_Flags::id_ListenerType_CONSTRAINT:
                ri_call(listener->constraint->handler, core::Value(cb.wrapper_con()), listener.get());
                break;
            case RI_Flags::id_ListenerType_INTERACTION:
                // The arbiters are bound here, at delivery, so a set released since queueing shows
                // as empty.
                ri_call(listener->interaction->handleri, core::Value(cb.wrapper_int()), listener.get());
                break;
            default:
                break;
        }
    }
}

}  // namespace rigid_impl::callbacks

// The links and `length` are registered with a getter alone, while the event and its objects are
// plain fields; the queue operations keep links, ends and count in step.
CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_Callback, "rigid_impl.callbacks.RI_Callback", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_Callback;
                      c.field("event", &T::event);
                      c.field("listener", &T::listener);
                      c.field("index", &T::index);
                      c.property("next", [](core::Object& o) { return core::Value(static_cast<T&>(o).next); });
                      c.property("prev", [](core::Object& o) { return core::Value(static_cast<T&>(o).prev); });
                      c.property("length", [](core::Object& o) { return core::Value(static_cast<T&>(o).length); });
                      c.field("int1", &T::int1);
                      c.field("int2", &T::int2);
                      c.field("pre_swapped", &T::pre_swapped);
                      c.function("empty", &T::empty);
                      c.function("rotateL", &T::rotateL);
                      c.function("rotateR", &T::rotateR);
                      c.function("at", &T::at);
                      c.function("rev_at", &T::rev_at);
                      c.function("free", &T::free);
                      c.function("alloc", &T::alloc);
                      c.function("genarbs", &T::genarbs);
                  })
