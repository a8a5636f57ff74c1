#pragma once

#include <cstddef>

namespace core {

// The most a pool has held at once since it was last asked for room, for
// the ledger of room made ahead (core::Reservations): the pool calls held()
// as it hands out and restart() as it is asked. Only builds that keep the
// ledger count; a plain value, so class-wide pools that outlive other
// statics may keep one.
class PeakCount {
public:
    // Counted in builds with assertions on: the test build.
#ifdef NDEBUG
    static constexpr bool kCounted = false;
#else
    static constexpr bool kCounted = true;
#endif

    void held(size_t count) noexcept {
        if constexpr (kCounted)
            if (count > _most) _most = count;
    }
    void restart(size_t count) noexcept { _most = count; }
    size_t most() const noexcept { return _most; }

private:
    size_t _most = 0;
};

}  // namespace core
