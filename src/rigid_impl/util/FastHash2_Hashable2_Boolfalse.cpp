/*
 * Stores entries in buckets chained through `hnext`, so adding, finding and removing each work on
 * the one bucket chosen by hashing the two keys. Linking and unlinking pass ownership of an entry
 * without touching its reference count; clear() is where entries are released. An entry's keys
 * must stay unchanged while it is in the table, because remove() hashes them again to find the
 * bucket.
 */
#include "rigid_impl/util/FastHash2_Hashable2_Boolfalse.h"

#include "core/Error.h"

namespace rigid_impl::util {

CORE_DEFINE_CLASS(FastHash2_Hashable2_Boolfalse, "rigid_impl.util.FastHash2_Hashable2_Boolfalse", core::Object,
                  [](core::ClassInfo& c) {
                      c.property("cnt", [](core::Object& o) {
                          return core::Value(static_cast<FastHash2_Hashable2_Boolfalse&>(o).cnt);
                      });
                  })

FastHash2_Hashable2_Boolfalse::FastHash2_Hashable2_Boolfalse() : table(new Hashable2_Boolfalse*[kSlots]()) {}

FastHash2_Hashable2_Boolfalse::~FastHash2_Hashable2_Boolfalse() { clear(); }

void FastHash2_Hashable2_Boolfalse::clear() noexcept {
    for (int32_t i = 0; i < kSlots; ++i) {
        Hashable2_Boolfalse* entry = table[i];
        if (!entry) continue;
        table[i] = nullptr;
        while (entry) {
            // The link is read before release(), which may destroy the entry.
            Hashable2_Boolfalse* following = entry->hnext;
            entry->hnext = nullptr;
            entry->release();
            entry = following;
        }
    }
    cnt = 0;
}

// Different pairs can share a bucket, so both keys are compared: (0, 106039) and (1, 0) both hash
// to slot 106039.
Hashable2_Boolfalse* FastHash2_Hashable2_Boolfalse::get(int32_t id, int32_t di) const noexcept {
    for (Hashable2_Boolfalse* entry = table[hash(id, di)]; entry; entry = entry->hnext)
        if (entry->id == id && entry->di == di) return entry;
    return nullptr;
}

// Makes no check for an equal pair already present; it behaves exactly as add() does.
void FastHash2_Hashable2_Boolfalse::maybeAdd(Hashable2_Boolfalse* entry) { add(entry); }

void FastHash2_Hashable2_Boolfalse::add(Hashable2_Boolfalse* entry) {
    if (!entry) throw core::Error("Error: Cannot add a null entry to a hash table");
    Hashable2_Boolfalse*& slot = table[hash(entry->id, entry->di)];
    if (!slot) {
        entry->hnext = nullptr;
        slot = entry;
    } else {
        // Linking in second leaves the slot itself alone: adding A, B, C to one bucket gives A, C,
        // B.
        entry->hnext = slot->hnext;
        slot->hnext = entry;
    }
    cnt = core::wrapAdd(cnt, 1);
}

void FastHash2_Hashable2_Boolfalse::remove(Hashable2_Boolfalse* entry) {
    if (!entry) throw core::Error("Error: Cannot remove a null entry from a hash table");
    Hashable2_Boolfalse*& slot = table[hash(entry->id, entry->di)];
    if (slot == entry) {
        slot = entry->hnext;
    } else {
        Hashable2_Boolfalse* before = slot;
        while (before && before->hnext != entry) before = before->hnext;
        // An empty bucket ends here too, since `before` then starts out null.
        if (!before) throw core::Error("Error: Cannot remove an entry that is not in the hash table");
        before->hnext = entry->hnext;
    }
    entry->hnext = nullptr;
    cnt = core::wrapSub(cnt, 1);
}

}  // namespace rigid_impl::util
