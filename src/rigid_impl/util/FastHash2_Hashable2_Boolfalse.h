#pragma once
// A chained hash table keyed by a pair of Int ids, with a fixed table of 2^20
// buckets. The polygon toolkit keeps one for the whole run and records pairs
// of segment ids in it, smaller id first.
//
// Bucket order: the first entry added to an empty bucket stays first; every
// later one is linked in second, so a bucket reads oldest, then newest first.
//
// Ownership: add() takes over the caller's entry; remove() hands it back to
// the caller (it does not go to the free list); clear() and the destructor
// destroy the entries still in the table. Code that wants the entries
// recycled walks the buckets itself and gives each entry back.

#include <cstdint>
#include <memory>

#include "Hashable2_Boolfalse.h"
#include "core/ClassInfo.h"
#include "core/Number.h"
#include "core/Object.h"

namespace rigid_impl::util {

class FastHash2_Hashable2_Boolfalse final : public core::Object {
    CORE_CLASS(FastHash2_Hashable2_Boolfalse)

public:
    static constexpr int32_t kSlots = 1 << 20;

    // Slot i holds the first entry of bucket i, or null.
    std::unique_ptr<Hashable2_Boolfalse*[]> table;
    int32_t cnt = 0;

    FastHash2_Hashable2_Boolfalse();
    ~FastHash2_Hashable2_Boolfalse() override;

    bool empty() const noexcept { return cnt == 0; }
    void clear() noexcept;
    Hashable2_Boolfalse* get(int32_t id, int32_t di) const noexcept;
    Hashable2_Boolfalse* ordered_get(int32_t a, int32_t b) const noexcept { return a <= b ? get(a, b) : get(b, a); }
    bool has(int32_t id, int32_t di) const noexcept { return get(id, di) != nullptr; }
    void maybeAdd(Hashable2_Boolfalse* entry);
    void add(Hashable2_Boolfalse* entry);
    void remove(Hashable2_Boolfalse* entry);

    // (id * 106039 + di) in 32-bit arithmetic, masked to the table: always a
    // valid slot, negative keys included.
    static int32_t hash(int32_t id, int32_t di) noexcept {
        return core::wrapAdd(core::wrapMul(id, 106039), di) & 0xFFFFF;
    }
};

}  // namespace rigid_impl::util
