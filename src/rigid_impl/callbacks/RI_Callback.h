#pragma once
// One callback due to a handler, and the queue of them.
//
// The world takes a record for every listener that an event of its step
// concerns (`push_callback`), fills it and appends it to its queue; in the
// last phase of the step it hands the records to their handlers in queue
// order (`deliver`) and gives them back to the free list `ri_pool`. Records
// queued by a handler during delivery are delivered by the same loop, after
// those queued before. One class serves as element and as queue: the holder
// record's `next` is the first element, its `prev` the last and its `length`
// the count; the list is open (the first element's `prev` and the last's
// `next` are null).
//
// A record owns, once made, the public callback its handler receives
// (`outer_body`, `outer_con`, `outer_int`) and the public list of the pair's
// arbiters (`wrap_arbiters`); they are made on first need and rebound to
// every later callback that lands in the record, so a handler's argument
// describes its event only during its call. A record of its own sits behind
// the world's single PreCallback (`outer_pre`, kept by the world with its
// record) and carries a pre-handler's question; it is never queued or
// pooled.
//
// A queued record keeps what it needs alive: its listener, its interactors,
// the pair's callback set, the body or constraint are strong references, so
// a handler may remove listeners, bodies or clear the world while others
// wait in the queue. A record whose pair's callback set was released or
// reused before its delivery shows no arbiters rather than another pair's.
//
// Ownership: a record has one owner at a time (the free list, a queue, or
// the code that popped it), linked through raw `next` and `prev`; the
// queue operations take and hand back that ownership as references, and a
// holder drops the records still linked in it. The record owns its public
// callbacks, which point back weakly: one kept by a program after its record
// is gone reads nothing.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_ListView.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/PeakCount.h"
#include "core/Record.h"

namespace rigid_impl::space {
class RI_Space;
class RI_CallbackSet;
}  // namespace rigid_impl::space

namespace rigid_impl::callbacks {

class RI_Callback : public core::Object {
    CORE_CLASS(RI_Callback)
public:
    RI_Callback();
    // A holder drops the records still queued in it.
    ~RI_Callback() override;

    core::Ref<rigid::callbacks::BodyCallback> outer_body;
    core::Ref<rigid::callbacks::ConstraintCallback> outer_con;
    core::Ref<rigid::callbacks::InteractionCallback> outer_int;
    core::Ref<rigid::callbacks::PreCallback> outer_pre;
    // The CbEvent id.
    int32_t event = 0;
    core::Ref<RI_Listener> listener;
    // Declared for the world; nothing sets them.
    space::RI_Space* space = nullptr;
    int32_t index = 0;
    RI_Callback* next = nullptr;
    RI_Callback* prev = nullptr;
    int32_t length = 0;
    // The two interactors, in the listener's order.
    core::Ref<phys::RI_Interactor> int1;
    core::Ref<phys::RI_Interactor> int2;
    core::Ref<space::RI_CallbackSet> set;
    // The public rigid::dynamics::ArbiterList over the pair's arbiters and
    // its view, made through RI_CallbackSeam::arbiterList.
    core::Ref<core::Object> wrap_arbiters;
    util::RI_ArbiterList* wrap_arbiters_view = nullptr;
    dynamics::RI_Arbiter* pre_arbiter = nullptr;
    bool pre_swapped = false;
    core::Ref<phys::RI_Body> body;
    core::Ref<constraint::RI_Constraint> constraint;

    // Released records, most recent first.
    static inline RI_Callback* ri_pool = nullptr;
    // Records made for the free list since it was last emptied: an empty
    // list grows by as many again (at least kFirstBatch), so that a step
    // with more events than any before seldom allocates.
    static inline int64_t ri_made = 0;
    static constexpr int64_t kFirstBatch = 64;
    // Records out of the free list, and the most at once since reserve, in
    // builds that count peaks.
    static inline int64_t ri_taken = 0;
    static inline core::PeakCount ri_mostTaken;

    // The public callbacks, made on first need and kept.
    core::Ref<rigid::callbacks::BodyCallback> wrapper_body();
    core::Ref<rigid::callbacks::ConstraintCallback> wrapper_con();
    // Also rebinds the arbiter list (`genarbs`).
    core::Ref<rigid::callbacks::InteractionCallback> wrapper_int();
    // The world's pre callback, for the record the world keeps for it.
    core::Ref<rigid::callbacks::PreCallback> wrapper_pre();

    // The queue, on a holder. `push` and `push_rev` take over the caller's
    // reference; `pop`, `pop_rev` hand the list's over and clear the record's
    // links. None checks: a pop needs a non-empty list, `at` and `rev_at` an
    // index below `length`, `splice` and the cycling operations a record of
    // this list.
    void push(core::Ref<RI_Callback> o);
    void push_rev(core::Ref<RI_Callback> o);
    core::Ref<RI_Callback> pop();
    core::Ref<RI_Callback> pop_rev();
    bool empty() const noexcept { return next == nullptr; }
    // Pops every record and drops it (records leave for good, not pooled).
    void clear();
    // Unlinks o and drops the list's reference to it (hold one to keep it);
    // answers the record that followed it.
    RI_Callback* splice(RI_Callback* o);
    void rotateL();
    void rotateR();
    RI_Callback* cycleNext(RI_Callback* o) const noexcept { return o->next ? o->next : next; }
    RI_Callback* cyclePrev(RI_Callback* o) const noexcept { return o->prev ? o->prev : prev; }
    RI_Callback* at(int32_t i) const noexcept;
    RI_Callback* rev_at(int32_t i) const noexcept;

    // Forgets the event's objects; the event, the pre fields, the links and
    // the public objects stay. The arbiter list shows none until rebound.
    void free();
    void alloc() noexcept {}
    // Rebinds the arbiter list to the pair's arbiters, counted afresh.
    void genarbs();

    // A record from the free list; an empty list is first refilled with a
    // batch of new records whose interaction callback and arbiter list are
    // made already (the events a world reports by the hundred).
    static core::Ref<RI_Callback> take();
    // `free`, then onto the free list.
    static void giveBack(core::Ref<RI_Callback> record);
    // Makes records, as take does, until `count` are made, so that that
    // many events at once (a world's first step, where every box that
    // overlaps another reports) take none from the heap; noted in the
    // ledger of room made ahead.
    static void reserve(int64_t count);
    // Drops the reference that a list or the free list held.
    static void ri_drop(RI_Callback* record) noexcept { record->release(); }
    // Empties the free list. Registered with RI_Context.
    static void ri_clearPool() noexcept;

    // The world's queueing: a record for the listener, appended to the queue.
    // The caller sets the event and the event's objects.
    static RI_Callback* push_callback(RI_Callback* queue, RI_Listener* listener);
    // The world's delivery, the last phase of a step: every queued record,
    // first in first out, to its listener's handler (body, constraint and
    // interaction listeners; no call for other kinds), then back to the free
    // list. A handler that raises leaves its record pooled and the records
    // behind it queued; a listener without a handler raises core::Error.
    static void deliver(RI_Callback* queue);
    // Calls a handler with one argument; raises core::Error when it is null.
    // The handler is held for the call, so it may replace itself.
    static core::Value ri_call(const core::Ref<core::Function>& handler, const core::Value& argument,
                               const RI_Listener* listener);

private:
    core::Ref<util::RIList_RI_Arbiter> _noArbiters;
    // The arbiters to show: the set's while it still belongs to this pair.
    core::Ref<util::RIList_RI_Arbiter> shownArbiters();
};

}  // namespace rigid_impl::callbacks
