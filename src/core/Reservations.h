#pragma once
// The ledger of room made ahead. A pool or list that a caller sizes ahead
// for the most it will hold at once (a match's warm-up sizes dozens) keeps
// records or room beyond what it was asked for: block sizes, records left
// from earlier, a cap of its own. A count one too small is then hidden
// until some rarer run allocates. So, in builds with assertions on (the test
// build), each such pool notes here what it was asked for and how to read
// the most it has held since; a test reads the ledger at the end of a match
// and fails on any peak above its count, whether or not anything allocated.
// Other builds note nothing: every call is empty and costs nothing.
//
// A class-wide service without instances. An entry holds its pool's holder
// weakly, so a pool that is gone reads as having held nothing.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/PeakCount.h"

namespace core {

class Reservations {
public:
    static constexpr bool kKept = PeakCount::kCounted;

    // Tells the most the pool has held at once since it was asked for room.
    using Peak = std::function<size_t()>;

    // `what` was asked for room for `count` at once, and `peak()` reads its
    // use from now on. Asked again, the entry keeps the larger count (room
    // made stays) and the later reader.
    template <class Read>
    static void asked(const char* what, size_t count, Read peak) {
        if constexpr (kKept) note(what, count, nullptr, Peak(std::move(peak)));
    }
    // The same for a pool that `holder` keeps: read while the holder lives.
    template <class Read>
    static void asked(const char* what, size_t count, const Object& holder, Read peak) {
        if constexpr (kKept) note(what, count, &holder, Peak(std::move(peak)));
    }

    struct Entry {
        std::string what;
        size_t asked = 0;
        size_t peak = 0;
    };
    // Every entry asked for since the ledger was last started afresh, in
    // the order first asked, each peak read now.
    static std::vector<Entry> entries();
    // The entries whose peak is above the count asked, one line each
    // ("what: held 9 at once, room for 8"); empty when none is.
    static std::string overruns();
    // Forgets every entry: a match starts its own ledger.
    static void startAfresh() {
        if constexpr (kKept) forget();
    }

private:
    static void note(const char* what, size_t count, const Object* holder, Peak peak);
    static void forget();
};

}  // namespace core
