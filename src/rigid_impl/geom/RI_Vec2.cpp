/*
 * Recycles vectors through one shared free list, pairs them with public twins, and lets a vector
 * head a singly linked ring of others. Both the free list and the rings thread through `next`, so
 * a vector has to be off its ring before it goes back to the pool. Ring edits keep `length` in
 * step and raise `modified`; `pushmod` is raised as well by edits that can do more than put an
 * element in front.
 */
#include "rigid_impl/geom/RI_Vec2.h"

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

core::Ref<RI_Vec2> RI_Vec2::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Vec2::clearPool>()))

RI_Vec2::~RI_Vec2() { util::ri_dropChain(next); }

core::Ref<RI_Vec2> RI_Vec2::take() { return util::ri_takeFree(ri_pool); }

// The order matters: free() cuts the public twin and the hooks first, so nothing outside can still
// reach the vector through them once it lies in the pool.
void RI_Vec2::giveBack(const core::Ref<RI_Vec2>& v) {
    v->free();
    util::ri_pushFree(ri_pool, v);
}

void RI_Vec2::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<RI_Vec2> RI_Vec2::get(double x, double y, bool immutable) {
    core::Ref<RI_Vec2> v = take();
    v->weak = false;
    v->_immutable = immutable;
    v->x = x;
    v->y = y;
    return v;
}

core::Ref<rigid::geom::Vec2> RI_Vec2::takePublic(double x, double y, bool weak) {
    core::Ref<rigid::geom::Vec2> v = rigid_impl::util::RI_PubPool::poolVec2.take();
    if (!v) v = util::RI_Maker<rigid::geom::Vec2>::make("rigid.geom.Vec2");
    if (!v->ri_inner) {
        core::Ref<RI_Vec2> t = get(x, y);
        // `outer` is a bare pointer while `ri_inner` owns the twin; a strong reference both ways
        // would keep the pair alive forever.
        t->outer = v.get();
        v->ri_inner = std::move(t);
    } else {
        // A vector just made: the pair write of (x, y) on a twin without
        // hooks, which keeps a stored +0 when given -0.
        RI_Vec2& t = *v->ri_inner;
        if (!(t.x == x && t.y == y)) {
            t.x = x;
            t.y = y;
        }
    }
    // Set after both branches because get() clears the mark on a fresh twin and a reused twin
    // still carries its earlier one.
    v->ri_inner->weak = weak;
    return v;
}

void RI_Vec2::disposePublic(rigid::geom::Vec2& v) { rigid::geom::Vec2::giveBackBoth(v); }

void RI_Vec2::detachHooks(const core::Ref<rigid::geom::Vec2>& view) {
    if (!view || !view->ri_inner) return;
    view->ri_inner->_validate = nullptr;
    view->ri_inner->_invalidate = nullptr;
}

// Copies the coordinates only: the result is mutable and not weak, and takes over neither hooks
// nor ring links.
core::Ref<RI_Vec2> RI_Vec2::copy() const { return get(x, y); }

void RI_Vec2::free() {
    util::RI_Maker<rigid::geom::Vec2>::unbind(this);
    dropHooks();
}

core::Ref<rigid::geom::Vec2> RI_Vec2::wrapper() {
    return util::RI_Maker<rigid::geom::Vec2>::wrap(this, "rigid.geom.Vec2", &RI_Vec2::giveBack);
}

std::string RI_Vec2::toString() const { return "{ x: " + core::formatFloat(x) + " y: " + core::formatFloat(y) + " }"; }

void RI_Vec2::setbegin(const core::Ref<RI_Vec2>& i) {
    next = i;
    modified = true;
    pushmod = true;
}

// Puts the element in front, so adding a, b, c yields the order c, b, a.
RI_Vec2* RI_Vec2::add(const core::Ref<RI_Vec2>& o) {
    o->_inuse = true;
    o->next = std::move(next);
    next = o;
    modified = true;
    ++length;
    return o.get();
}

void RI_Vec2::addAll(RI_Vec2& other) {
    // A ring's own elements are on it already; moving them would never end.
    if (&other == this) return;
    while (other.next) add(other.pop_unsafe());
}

// Links `o` behind `cur`, or at the front when `cur` is null. The old successor moves into `o`
// before `cur` is pointed at it; the other order would link `o` to itself.
RI_Vec2* RI_Vec2::insert(RI_Vec2* cur, const core::Ref<RI_Vec2>& o) {
    o->_inuse = true;
    if (cur) {
        o->next = std::move(cur->next);
        cur->next = o;
    } else {
        o->next = std::move(next);
        next = o;
    }
    modified = true;
    pushmod = true;
    ++length;
    return o.get();
}

void RI_Vec2::pop() {
    if (!next) throw core::Error("Error: Cannot pop from an empty ring of vectors");
    // This reference keeps the element alive once the head lets go of it.
    core::Ref<RI_Vec2> e = next;
    next = e->next;  // the unlinked element keeps its old successor
    e->_inuse = false;
    if (!next) pushmod = true;
    modified = true;
    --length;
}

core::Ref<RI_Vec2> RI_Vec2::pop_unsafe() {
    // Taken before pop() so that the caller receives a strong reference; on an empty ring pop()
    // throws.
    core::Ref<RI_Vec2> e = next;
    pop();
    return e;
}

// Unlinks the element after `pre`, or the first one when `pre` is null, and returns its successor,
// so a loop can go on with the same `pre`.
RI_Vec2* RI_Vec2::erase(RI_Vec2* pre) {
    core::Ref<RI_Vec2>& link = pre ? pre->next : next;
    if (!link) throw core::Error("Error: Cannot erase past the end of a ring of vectors");
    core::Ref<RI_Vec2> e = link;
    link = e->next;
    e->_inuse = false;
    modified = true;
    pushmod = true;
    --length;
    return link.get();
}

void RI_Vec2::remove(const RI_Vec2* o) { try_remove(o); }

// Matches by identity, not by coordinates, and trails `pre` one element behind because erase()
// needs the predecessor.
bool RI_Vec2::try_remove(const RI_Vec2* o) {
    RI_Vec2* pre = nullptr;
    for (RI_Vec2* cur = next.get(); cur; pre = cur, cur = cur->next.get()) {
        if (cur == o) {
            erase(pre);
            return true;
        }
    }
    return false;
}

// Removes up to `n` elements after `pre`. With a, b, c, d, `pre` at a and `n` = 2, b and c go and
// d is returned; a larger `n` stops at the end and yields null.
RI_Vec2* RI_Vec2::splice(RI_Vec2* pre, int32_t n) {
    if (!pre) throw core::Error("Error: Cannot splice a ring of vectors after no element");
    while (n > 0 && pre->next) {
        erase(pre);
        --n;
    }
    return pre->next.get();
}

void RI_Vec2::clear() {
    while (next) pop();
}

void RI_Vec2::reverse() {
    core::Ref<RI_Vec2> reversed;
    core::Ref<RI_Vec2> cur = std::move(next);
    while (cur) {
        // The successor is saved before the link is turned round, or the rest of the chain would
        // be lost.
        core::Ref<RI_Vec2> after = std::move(cur->next);
        cur->next = std::move(reversed);
        reversed = std::move(cur);
        cur = std::move(after);
    }
    next = std::move(reversed);
    modified = true;
    pushmod = true;
}

bool RI_Vec2::has(const RI_Vec2* o) const {
    for (RI_Vec2* cur = next.get(); cur; cur = cur->next.get())
        if (cur == o) return true;
    return false;
}

// Walks the whole ring, as the head keeps no tail pointer.
RI_Vec2* RI_Vec2::back() const {
    RI_Vec2* cur = next.get();
    if (!cur) return nullptr;
    while (cur->next) cur = cur->next.get();
    return cur;
}

RI_Vec2* RI_Vec2::iterator_at(int32_t i) const {
    // Counting down only while positive: any index of 0 or below, the
    // smallest Int included, gives the first element.
    RI_Vec2* cur = next.get();
    for (; i > 0 && cur; --i) cur = cur->next.get();
    return cur;
}

}  // namespace rigid_impl::geom
