#pragma once
// The vertex arrays that the public layer hands out for a program to pass
// straight on (Polygon::rect and box, read by a polygon's constructor and
// dropped), lent again once the program has let go of them, so that making
// a box-shaped polygon makes no array and no array storage once warm.
//
// The pool keeps up to kKept arrays with a reference of its own. `take`
// lends one that only the pool holds, emptied, which is what a new array
// is; when every kept array is still held, it makes a new one and keeps it
// if there is room, else it lends a plain new array. An array a program
// still holds is never lent again, so no one sees an array change hands;
// one that came back with a weak handle made to it is let go instead. What
// a returned array held (its vectors) goes when it is lent again or the
// pools are emptied.
//
// Ownership: the pool holds one reference to each kept array, which stays
// reachable for leak checkers and lives for the process unless the pools
// are emptied (RI_Context::clearPools).

#include <cstddef>
#include <cstdint>

#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::util {

class RI_LentArrays final {
public:
    RI_LentArrays() = delete;

    // Arrays kept at most.
    static constexpr int32_t kKept = 8;

    // An empty array with room for `length` values.
    static core::Ref<core::Array> take(std::size_t length);
    // Lets go of every kept array: one still lent stays with its holder alone.
    static void clear() noexcept;
    // Arrays kept now, lent or not.
    static int32_t kept() noexcept { return _count; }

private:
    static inline core::Array* _kept[kKept] = {};
    static inline int32_t _count = 0;
};

}  // namespace rigid_impl::util
