#pragma once
// In-place operations on the engine's lists (std::vector): shortening,
// emptying, removal by swapping the last element in, and a random pick. They
// only ever remove from the end or swap into place, so no element moves
// further than that.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/Record.h"
#include "core/Value.h"
#include "orb/util/OrbRandom.h"

namespace orb::util {

class OrbArrayUtil {
public:
    // Only shortens: a negative length or one not below the size changes
    // nothing.
    template <class T>
    static void setLength(std::vector<T>& array, int32_t newLength) {
        if (newLength < 0) return;
        while (array.size() > static_cast<size_t>(newLength)) array.pop_back();
    }

    // Removes the first element that is the given one (the same object for
    // references), moving the last element into its place.
    template <class T, class E>
    static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
        for (size_t i = 0; i < array.size(); ++i)
            if (array[i] == element) return swapAndPop(array, static_cast<int32_t>(i));
        return array;
    }

    // The last element takes the index's place; an index outside the list
    // changes nothing.
    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& array, int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= array.size()) return array;
        if (static_cast<size_t>(index) != array.size() - 1) array[static_cast<size_t>(index)] = std::move(array.back());
        array.pop_back();
        return array;
    }

    // Empties the list from the end; nothing is destroyed. With recursive,
    // an element that is itself a list (a core::Array) is emptied the same
    // way before it is dropped.
    template <class T>
    static void clearArray(std::vector<T>* array, bool recursive = false) {
        if (!array) return;
        while (!array->empty()) {
            T element = std::move(array->back());
            array->pop_back();
            if (recursive) clearNested(element);
        }
    }
    template <class T>
    static void clearArray(std::vector<T>& array, bool recursive = false) {
        clearArray(&array, recursive);
    }

    template <class T>
    static T getRandom(const std::vector<T>& objects, int32_t startIndex = 0, int32_t endIndex = 0) {
        return OrbRandom::getObject(objects, startIndex, endIndex);
    }

private:
    template <class T>
    struct IsList : std::false_type {};
    template <class T, class A>
    struct IsList<std::vector<T, A>> : std::true_type {};

    template <class T>
    static void clearNested(T& element) {
        if constexpr (std::is_same_v<T, core::Value>) {
            if (auto inner = element.template as<core::Array>()) clearArray(inner->items, true);
        } else if constexpr (std::is_same_v<T, core::Ref<core::Array>>) {
            if (element) clearArray(element->items, true);
        } else if constexpr (IsList<T>::value) {
            clearArray(element, true);
        }
    }
};

}  // namespace orb::util
