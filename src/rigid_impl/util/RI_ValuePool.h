#pragma once
// A last-in-first-out free list of pooled public value objects, threaded
// through each object's own `ri_pool` field (null while the object is in use).
//
// The pool keeps its objects alive: giving an object back retains it, and
// take() hands that reference over to the taker. Taking and giving back are
// a few loads and stores and never allocate.
//
// Giving back an object that is already in the pool would hand it to two
// takers later; the pool refuses that with core::Error. It can tell in
// constant time because it also remembers its bottom object, the only free
// object whose `ri_pool` is null.
//
// T may be incomplete where a pool is declared: the members are instantiated
// where they are called, in the public class's own sources.

#include <cstdint>

#include "RI_Context.h"
#include "core/Error.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class T>
class RI_ValuePool {
public:
    // A pool of the public values is drained after every other free list,
    // by its rank (RI_Context::registerValuePool); any other pool (rank -1)
    // with the others.
    constexpr RI_ValuePool() noexcept = default;
    constexpr explicit RI_ValuePool(int32_t drainRank) noexcept : _drainRank(drainRank) {}
    RI_ValuePool(const RI_ValuePool&) = delete;
    RI_ValuePool& operator=(const RI_ValuePool&) = delete;

    // The object given back most recently, or null.
    T* head() const noexcept { return _head; }
    bool empty() const noexcept { return _head == nullptr; }

    // Whether the object lies in this pool.
    bool holds(const T* obj) const noexcept {
        return obj && (obj->ri_pool != nullptr || obj == _head || obj == _bottom);
    }

    // The head object, or null when the pool is empty (the caller then makes
    // a new object).
    core::Ref<T> take() noexcept {
        T* obj = _head;
        if (!obj) return nullptr;
        _head = obj->ri_pool;
        obj->ri_pool = nullptr;
        if (!_head) _bottom = nullptr;
        return core::Ref<T>::adopt(obj);
    }

    void giveBack(T* obj) {
        if (!obj) throw core::Error("Error: Cannot give a null object back to its pool");
        if (holds(obj)) throw core::Error("Error: This object has been disposed already and cannot be disposed again");
        if (!_registered) {
            _registered = true;
            const auto drain = RI_Fn<void()>::bind<&RI_ValuePool::clear>(this);
            if (_drainRank >= 0)
                RI_Context::registerValuePool(drain, _drainRank);
            else
                RI_Context::registerPool(drain);
        }
        obj->retain();
        obj->ri_pool = _head;
        if (!_head) _bottom = obj;
        _head = obj;
    }

    // Unlinks every object and drops the pool's reference to it.
    void clear() {
        while (T* obj = _head) {
            _head = obj->ri_pool;
            obj->ri_pool = nullptr;
            obj->release();
        }
        _bottom = nullptr;
    }

private:
    T* _head = nullptr;
    T* _bottom = nullptr;
    bool _registered = false;
    int32_t _drainRank = -1;
};

}  // namespace rigid_impl::util
