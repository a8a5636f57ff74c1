#pragma once
// An entry of the integer-pair hash (FastHash2_Hashable2_Boolfalse): two Int
// keys and a Bool payload. Entries are recycled through `ri_pool`, a stack
// threaded through `next`; `hnext` chains the entries of one bucket.
//
// Ownership: an entry's one reference count belongs to whoever holds it at
// the moment: the free list, the code that took it, or the table it was
// added to. Nobody else retains it.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

class Hashable2_Boolfalse final : public core::Object {
    CORE_CLASS(Hashable2_Boolfalse)

public:
    bool value = false;
    Hashable2_Boolfalse* next = nullptr;
    Hashable2_Boolfalse* hnext = nullptr;
    int32_t id = 0;
    int32_t di = 0;

    static inline Hashable2_Boolfalse* ri_pool = nullptr;

    void free() noexcept {}
    void alloc() noexcept {}

    // Each takes an entry from the free list (or makes one) and answers it
    // with `next` null; the caller owns it until it adds it to a table or
    // gives it back.
    static Hashable2_Boolfalse* get(int32_t id, int32_t di, bool val);
    // Keeps whatever `value` the entry had.
    static Hashable2_Boolfalse* getpersist(int32_t id, int32_t di);
    // The smaller key becomes `id`, the larger `di`.
    static Hashable2_Boolfalse* ordered_get(int32_t a, int32_t b, bool val);
    static Hashable2_Boolfalse* ordered_get_persist(int32_t a, int32_t b);

    // Pushes an entry the caller owns onto the free list.
    static void giveBack(Hashable2_Boolfalse* entry) noexcept;
    // Empties the free list; the entries are destroyed.
    static void ri_clearPool() noexcept;

private:
    static Hashable2_Boolfalse* take();
};

}  // namespace rigid_impl::util
