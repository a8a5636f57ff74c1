#pragma once
// A pool of one element class: points, rectangles, label/value pairs and
// flicker effects are recycled through one each, so that the per-frame
// temporaries of the engine cost no allocation once the pool is warm.
//
// The pool owns what it holds; an element taken with get belongs to its taker.
// get never resets an element: every taker sets what it needs. The pool never
// limits its size.
//
// Each element class keeps its pool in a static `_pool` of a subclass named
// after the element (OrbPool_orb_util_OrbPoint, ...); those subclasses are
// constant-initialised, so a pool is usable from any static initialiser.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace orb::util {

template <class T>
class OrbPool : public core::Object {
public:
    constexpr OrbPool() = default;

    // The last element given back (last in, first out), or a new element made
    // with no arguments when the pool is empty.
    virtual core::Ref<T> get() {
        if (_pool.empty()) return core::make<T>();
        core::Ref<T> element = std::move(_pool.back());
        _pool.pop_back();
        return element;
    }

    // Destroys the element and keeps it; null and elements already pooled are
    // ignored (found by a scan, so prefer putUnsafe where the element knows
    // whether it is pooled).
    virtual void put(T* element) {
        if (!element) return;
        for (const auto& pooled : _pool)
            if (pooled.get() == element) return;
        putUnsafe(element);
    }

    // As put without the scan: the caller guarantees the element is not pooled.
    virtual void putUnsafe(T* element) {
        if (!element) return;
        element->destroy();
        _pool.push_back(core::Ref<T>(element));
    }

    virtual void preAllocate(int32_t count) {
        for (int32_t i = 0; i < count; ++i) _pool.push_back(core::make<T>());
    }

    // Hands over the pooled elements, undestroyed, and starts empty.
    virtual std::vector<core::Ref<T>> clear() {
        std::vector<core::Ref<T>> elements;
        elements.swap(_pool);
        return elements;
    }

    virtual int32_t get_length() const { return static_cast<int32_t>(_pool.size()); }

protected:
    std::vector<core::Ref<T>> _pool;
};

}  // namespace orb::util
