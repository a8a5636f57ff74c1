#pragma once
// Null-safe release: each operation returns null, so that an owner releases a
// member and clears its reference in one statement:
//     _timer = OrbDestroyUtil::destroy(_timer);

#include <cstddef>
#include <type_traits>
#include <vector>

#include "core/Object.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/interfaces/IOrbPooled.h"

namespace orb::util {

class OrbDestroyUtil {
public:
    static std::nullptr_t destroy(interfaces::IOrbDestroyable* object) {
        if (object) object->destroy();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t destroy(const core::Ref<T>& object) {
        return destroy(static_cast<interfaces::IOrbDestroyable*>(object.get()));
    }

    // Empties the list from the end, destroying every element that can be.
    template <class T>
    static std::nullptr_t destroyArray(std::vector<T>* array) {
        return drain<interfaces::IOrbDestroyable>(array, [](interfaces::IOrbDestroyable* d) { d->destroy(); });
    }

    static std::nullptr_t put(interfaces::IOrbPooled* object) {
        if (object) object->put();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t put(const core::Ref<T>& object) {
        return put(static_cast<interfaces::IOrbPooled*>(object.get()));
    }

    // Empties the list from the end, giving every pooled element back.
    template <class T>
    static std::nullptr_t putArray(std::vector<T>* array) {
        return drain<interfaces::IOrbPooled>(array, [](interfaces::IOrbPooled* p) { p->put(); });
    }

    // Releases a platform bitmap's pixels; takes any bitmap with dispose().
    template <class Bitmap>
    static std::nullptr_t dispose(Bitmap* bitmap) {
        if (bitmap) bitmap->dispose();
        return nullptr;
    }

private:
    template <class Contract, class T, class Release>
    static std::nullptr_t drain(std::vector<T>* array, Release release) {
        if (!array) return nullptr;
        while (!array->empty()) {
            T element = std::move(array->back());
            array->pop_back();
            if (auto* c = dynamic_cast<Contract*>(rawPointer(element))) release(c);
        }
        return nullptr;
    }
    template <class T>
    static T* rawPointer(const core::Ref<T>& element) {
        return element.get();
    }
    template <class T>
    static T* rawPointer(T* element) {
        return element;
    }
};

}  // namespace orb::util
