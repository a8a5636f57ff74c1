#pragma once
// The physics engine's internal two-component vector, twin of the public
// rigid::geom::Vec2.
//
// Three roles share the record:
//  - pooling: vectors are recycled through the static free list `ri_pool`,
//    threaded through `next`, last given back first taken;
//  - hooks: an owner that lends a vector to the public layer refreshes it
//    through `_validate` and learns of public writes through `_invalidate`;
//  - rings: a vector can head an intrusive singly linked list of vectors
//    (`next` is then the first element, and the head keeps the count and the
//    change flags), and every vector can be an element of one ring, linked
//    through its own `next`. Polygons keep their vertices this way.
//
// Ownership: the pool and a ring hold their vectors through `next` (strong).
// `outer` is a back pointer to the public twin, cleared by `free`, by the
// public vector's dispose and by the public vector's destructor.

#include <cstdint>
#include <string>
#include <utility>

#include "../util/RI_Fn.h"
#include "../util/RI_RecordBlocks.h"
#include "core/Object.h"

namespace rigid::geom {
class Vec2;
}

namespace rigid_impl::geom {

class RI_Vec2 : public core::Object {
    RI_BLOCK_RECORD(RI_Vec2)
public:
    RI_Vec2() = default;
    ~RI_Vec2() override;

    util::RI_Fn<void(RI_Vec2*)> _invalidate;
    util::RI_Fn<void()> _validate;
    bool _immutable = false;
    util::RI_Fn<void()> _isimmutable;
    rigid::geom::Vec2* outer = nullptr;
    bool weak = false;
    core::Ref<RI_Vec2> next;
    bool _inuse = false;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;
    double x = 0;
    double y = 0;

    static core::Ref<RI_Vec2> ri_pool;

    // Takes a vector from the pool (or makes one): not weak, `_immutable` as
    // asked, holding (x, y). Nothing else is reset.
    static core::Ref<RI_Vec2> get(double x, double y, bool immutable = false);
    // The pooling steps that call sites repeat: pop the pool's head (or make a
    // new vector), and free then push.
    static core::Ref<RI_Vec2> take();
    static void giveBack(const core::Ref<RI_Vec2>& v);
    // The same two steps on a vector whose public twin is detached already,
    // written here so that the public vector's inlined steps can use them:
    // popFree hands over the pool's head with the pool's count (the pool must
    // not be empty), pushFree takes over the caller's count.
    static RI_Vec2* popFree() noexcept {
        RI_Vec2* v = ri_pool.detach();
        ri_pool = core::Ref<RI_Vec2>::adopt(v->next.detach());
        return v;
    }
    static void pushFree(core::Ref<RI_Vec2>&& v) noexcept {
        v->next = std::move(ri_pool);
        ri_pool = std::move(v);
    }
    // Empties the pool, unlinking every vector it held.
    static void clearPool();

    // The public-vector steps that internal code repeats inline. takePublic
    // takes a public vector from the public pool (or makes one) bound to a twin
    // holding (x, y), with the twin's weak mark as given, exactly as the public
    // vector's static get does. disposePublic detaches the public vector from
    // its twin and gives both back to their pools. Neither checks anything.
    static core::Ref<rigid::geom::Vec2> takePublic(double x, double y, bool weak);
    static void disposePublic(rigid::geom::Vec2& v);
    // Clears the hooks of a public vector's twin: an owner that goes calls it
    // on the views it lent, which the program may keep.
    static void detachHooks(const core::Ref<rigid::geom::Vec2>& view);

    core::Ref<RI_Vec2> copy() const;
    void alloc() { weak = false; }
    // Detaches the public twin and drops the hooks before the vector goes back
    // to the pool; the caller pushes it.
    void free();
    void dropHooks() noexcept {
        _isimmutable = nullptr;
        _validate = nullptr;
        _invalidate = nullptr;
    }

    void validate() {
        if (_validate) _validate();
    }
    void invalidate() {
        if (_invalidate) _invalidate(this);
    }
    // No write is ever refused.
    void immutable() {}
    // The public twin, made on first use.
    core::Ref<rigid::geom::Vec2> wrapper();

    std::string toString() const override;

    // Ring operations: this vector is the ring's head. Misuse that would
    // corrupt the ring (popping or erasing past its end, splicing after
    // nothing) raises core::Error.
    RI_Vec2* elem() { return this; }
    RI_Vec2* begin() const { return next.get(); }
    void setbegin(const core::Ref<RI_Vec2>& i);
    RI_Vec2* add(const core::Ref<RI_Vec2>& o);
    RI_Vec2* inlined_add(const core::Ref<RI_Vec2>& o) { return add(o); }
    // Moves every element of another ring to the front of this one, the other
    // ring's first element ending up deepest (as repeated adds would); the
    // ring itself as the other ring changes nothing.
    void addAll(RI_Vec2& other);
    RI_Vec2* insert(RI_Vec2* cur, const core::Ref<RI_Vec2>& o);
    RI_Vec2* inlined_insert(RI_Vec2* cur, const core::Ref<RI_Vec2>& o) { return insert(cur, o); }
    void pop();
    void inlined_pop() { pop(); }
    core::Ref<RI_Vec2> pop_unsafe();
    core::Ref<RI_Vec2> inlined_pop_unsafe() { return pop_unsafe(); }
    void remove(const RI_Vec2* o);
    bool try_remove(const RI_Vec2* o);
    void inlined_remove(const RI_Vec2* o) { remove(o); }
    bool inlined_try_remove(const RI_Vec2* o) { return try_remove(o); }
    RI_Vec2* erase(RI_Vec2* pre);
    RI_Vec2* inlined_erase(RI_Vec2* pre) { return erase(pre); }
    RI_Vec2* splice(RI_Vec2* pre, int32_t n);
    // Unlinks every element, as repeated pops do.
    void clear();
    void inlined_clear() { clear(); }
    void reverse();
    bool empty() const { return !next; }
    int32_t size() const { return length; }
    bool has(const RI_Vec2* o) const;
    bool inlined_has(const RI_Vec2* o) const { return has(o); }
    RI_Vec2* front() const { return next.get(); }
    RI_Vec2* back() const;
    RI_Vec2* iterator_at(int32_t i) const;
    RI_Vec2* at(int32_t i) const { return iterator_at(i); }
};

}  // namespace rigid_impl::geom
