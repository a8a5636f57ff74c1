/*
 * Keeps pooled records of vertex pairs, any of which can also head a last-in, first-out list of
 * others. `get` stores the end ids in ascending order, so `edge_lt` ranks a diagonal the same
 * whichever end was named first.
 */
#include "rigid_impl/geom/RI_PartitionPair.h"

#include "core/Error.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_PartitionPair::clearPool>()))

RI_PartitionPair* RI_PartitionPair::take() { return util::ri_takeFree(ri_pool); }

RI_PartitionPair* RI_PartitionPair::get(RI_PartitionVertex* a, RI_PartitionVertex* b) {
    RI_PartitionPair* r = take();
    r->a = a;
    r->b = b;
    // Ends with ids 7 and 3 give `id` 3 and `di` 7 in either argument order.
    r->id = a->id < b->id ? a->id : b->id;
    r->di = a->id < b->id ? b->id : a->id;
    return r;
}

void RI_PartitionPair::giveBack(RI_PartitionPair* r) {
    r->free();
    r->_inuse = false;
    r->modified = false;
    r->pushmod = false;
    r->length = 0;
    // The pool threads through `next`, so a pair must leave its list before this or the elements
    // behind it are lost.
    util::ri_pushFree(ri_pool, r);
}

void RI_PartitionPair::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

bool RI_PartitionPair::edge_lt(RI_PartitionPair* p, RI_PartitionPair* q) noexcept {
    // Pair (3, 7) precedes (3, 9), which precedes (4, 5); equal pairs compare false both ways.
    return p->id < q->id || (p->id == q->id && p->di < q->di);
}

void RI_PartitionPair::edge_swap(RI_PartitionPair* p, RI_PartitionPair* q) noexcept {
    util::RI_Set_RI_PartitionPair* t = p->node;
    p->node = q->node;
    q->node = t;
}

RI_PartitionPair* RI_PartitionPair::add(RI_PartitionPair* o) noexcept {
    o->_inuse = true;
    o->next = next;
    next = o;
    modified = true;
    ++length;
    return o;
}

RI_PartitionPair* RI_PartitionPair::pop_unsafe() {
    RI_PartitionPair* o = next;
    if (!o) throw core::Error("Error: Cannot pop from an empty list of pairs");
    next = o->next;
    o->next = nullptr;
    o->_inuse = false;
    modified = true;
    // Set only by the pop that empties the list; `add` leaves it set.
    if (!next) pushmod = true;
    --length;
    return o;
}

}  // namespace rigid_impl::geom
