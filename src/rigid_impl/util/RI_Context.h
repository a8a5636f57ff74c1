#pragma once
// The physics engine's process-wide state, in one place.
//
// Free lists (list nodes, set records, hash entries, pooled public values),
// the id counters of rigid_impl::RI_ID and the shared enumeration values of
// RI_Flags are statics, because every physics world shares them. This class
// is the one place that knows all of them: each free list registers its drain
// here when it comes into being, so the whole state can be emptied at once,
// by the debug operation that empties the object pools and by tests that must
// start from a fresh state.

#include <cstddef>
#include <cstdint>

#include "RI_Fn.h"

namespace rigid_impl::util {

class RI_Context final {
public:
    RI_Context() = delete;

    // Adds a free list's drain. A drain unlinks every record of its list and
    // drops the list's hold on it; it must leave the list empty.
    static void registerPool(RI_Fn<void()> drain);
    static std::size_t poolCount() noexcept;

    // Empties every registered free list, in the order they registered; the
    // free lists of the public values (see registerValuePool) come last.
    static void clearPools();

    // The free lists of the pooled public values are emptied after every
    // other list, by rank (polygons 0, vectors 1, 3-vectors 2), whatever order
    // they registered in: emptying one may give internal records back to
    // the lists before it, never the other way.
    static void registerValuePool(RI_Fn<void()> drain, int32_t rank);

    // Marks an operation that takes records from the free lists and gives
    // them back as it goes (a world's step, a polygon decomposition, a debug
    // walk): emptying the lists while one runs is refused (see busy).
    class Busy {
    public:
        explicit Busy(const char* what) noexcept;
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        const char* _previous;
    };
    // What runs now, or null.
    static const char* busy() noexcept;

    // A fresh state for tests: empties the free lists, restarts the id
    // counters and forgets the shared enumeration values. The callback-type
    // counter keeps counting, because callback types made at start-up live on
    // across a reset and ids must stay unique among the types alive.
    static void reset();
};

}  // namespace rigid_impl::util
