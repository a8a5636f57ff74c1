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
// The pool makes records ahead of need: before a take would leave it empty,
// it makes as many again as it has made so far (at least one; it keeps at
// most kKept). A program whose records in use climb past their peak now and
// then grows the pool a few times in all (at 1, 2, 4 ... records), not at
// every new peak, and finds a record kept at a peak one higher than any
// before. Every kept record has room for as many fields as the roomiest
// record given back had, so the one taken next holds what the last one held
// without growing its storage.
//
// Ownership: the pool holds one reference to each record it keeps; the
// records stay reachable for leak checkers and live for the process unless
// the pools are emptied (RI_Context::clearPools).

#include <cstddef>
#include <cstdint>

#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::util {

class RI_UserDataPool final {
public:
    RI_UserDataPool() = delete;

    // Records kept at most.
    static constexpr int32_t kKept = 64;

    // An empty record: a kept one, made ahead or given back.
    static core::Ref<core::Record> take();
    // Lets go of `record` (left null), keeping it when only this reference
    // held it. Emptying it drops its values, whose destructors may run
    // anything a destructor may.
    static void giveBack(core::Ref<core::Record>& record) noexcept;
    // Lets go of every kept record and forgets what the pool has made.
    static void clear() noexcept;
    // Records kept now.
    static int32_t kept() noexcept { return _count; }

private:
    static bool keepable(const core::Record& record) noexcept;
    // Adds a batch of new records to the pool.
    static void makeAhead();

    static inline core::Record* _kept[kKept] = {};
    static inline int32_t _count = 0;
    // Records made, counted up to kKept: the size of the next batch.
    static inline int32_t _made = 0;
    // The field room of every kept record.
    static inline size_t _room = 0;
};

}  // namespace rigid_impl::util
