#pragma once
// The user-data records of interactors (a body's, a shape's `userData`),
// recycled: a body made and dropped once per second or so (a game's hit box)
// would otherwise make a record and its field storage every time.
//
// An interactor takes its record here on the program's first read of
// `userData` and gives it back as it goes. A record that nothing else holds
// (one reference, no weak handle) and that is small (its field storage
// below a record's index threshold) is emptied and kept, up to kKept of
// them; any other is only let go. A kept record is empty, as a new one is;
// only its field storage keeps its room. A record that a program still holds
// is never kept, so no one ever sees a record change owners.
//
// Ownership: the pool holds one reference to each record it keeps; the
// records stay reachable for leak checkers and live for the process unless
// the pools are emptied (RI_Context::clearPools).

#include <cstdint>

#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::util {

class RI_UserDataPool final {
public:
    RI_UserDataPool() = delete;

    // Records kept at most.
    static constexpr int32_t kKept = 64;

    // An empty record: a kept one, or a new one.
    static core::Ref<core::Record> take();
    // Lets go of `record` (left null), keeping it when only this reference
    // held it. Emptying it drops its values, whose destructors may run
    // anything a destructor may.
    static void giveBack(core::Ref<core::Record>& record) noexcept;
    // Lets go of every kept record.
    static void clear() noexcept;
    // Records kept now.
    static int32_t kept() noexcept { return _count; }

private:
    static bool keepable(const core::Record& record) noexcept;

    static inline core::Record* _kept[kKept] = {};
    static inline int32_t _count = 0;
};

}  // namespace rigid_impl::util
