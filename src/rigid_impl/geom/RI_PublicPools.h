#pragma once
// Where the geometry records find the free lists of the public value objects.
//
// A free list is a last-in-first-out stack threaded through each object's
// `ri_pool` field; it keeps its objects alive and refuses an object that is
// already in it.

#include "core/Error.h"
#include "core/Object.h"

namespace rigid::geom {
class Vec2;
class Vec3;
}  // namespace rigid::geom

namespace rigid_impl::geom {

template <class T>
class RI_PublicPool {
public:
    T* head() const noexcept { return _head; }
    bool holds(const T* obj) const noexcept {
        return obj && (obj->ri_pool != nullptr || obj == _head || obj == _bottom);
    }
    core::Ref<T> take() noexcept {
        T* obj = _head;
        if (!obj) return nullptr;
        _head = obj->ri_pool;
        obj->ri_pool = nullptr;
        if (!_head) _bottom = nullptr;
        return core::Ref<T>::adopt(obj);
    }
    void giveBack(T* obj) {
        if (holds(obj)) throw core::Error("Error: This object has been disposed already and cannot be disposed again");
        obj->retain();
        obj->ri_pool = _head;
        if (!_head) _bottom = obj;
        _head = obj;
    }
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
};

class RI_PublicPools {
public:
    static inline RI_PublicPool<rigid::geom::Vec2> poolVec2;
    static inline RI_PublicPool<rigid::geom::Vec3> poolVec3;
};

}  // namespace rigid_impl::geom
