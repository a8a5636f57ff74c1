#pragma once
// Sort orders and comparators in the form a group's sort takes:
// (order, a, b), a placed before b when the result is below 0.

#include <cstdint>

namespace orb::util {

class OrbSort {
public:
    // The smaller value first.
    static constexpr int32_t ASCENDING = -1;
    // The larger value first.
    static constexpr int32_t DESCENDING = 1;

    // order when value1 < value2, -order when value1 > value2, else 0 (also
    // for NaN).
    static int32_t byValues(int32_t order, double value1, double value2) {
        if (value1 < value2) return order;
        if (value1 > value2) return -order;
        return 0;
    }

    // byValues on the objects' y; takes any object type with a double y.
    template <class Object>
    static int32_t byY(int32_t order, const Object* obj1, const Object* obj2) {
        return byValues(order, obj1->y, obj2->y);
    }
};

}  // namespace orb::util
