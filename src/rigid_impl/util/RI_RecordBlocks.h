#pragma once
// The memory under the records a step makes by the thousand (arbiters,
// contacts, list nodes, set records) and under those a world makes per body
// (bodies, shapes, edges, boxes): fixed-size slots cut from large blocks
// instead of one heap allocation per record. A world's records then lie
// together in the order they were made, wherever other code left holes in
// the heap.
//
// A class opts in with RI_BLOCK_RECORD(Class) in its body, which gives it an
// operator new and delete over RI_RecordBlocks<Class>. Records are still made
// and destroyed as before; only where their bytes come from changes. Slots of
// a new block are handed out in address order, so records made together (an
// arbiter and its contacts, a pile's arbiters) lie together in memory; a
// destroyed record's slot is reused first.
//
// A slot is aligned as its record is: a record aligned to a cache line
// keeps its lines in slots cut from blocks aligned so too.
//
// Blocks grow with the pool (each at least as large as all before it, up to
// a cap) and are never returned: a class's peak of live records stays
// reserved for the process, like the free lists of records above it
// (RI_RecordBlockBytes counts their bytes). A world
// reserves slots ahead (`reserve`) as bodies join, so that a step seldom
// meets an empty pool. A size other than the class's own (a derived class
// that did not opt in) goes to the ordinary heap.
//
// The state is static per class and trivially destructible, so records
// destroyed by other statics at exit still find it. Free slots are poisoned
// in AddressSanitizer builds: a record used after its destruction is still
// reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "core/PeakCount.h"

// GCC says AddressSanitizer is on with a macro, clang with a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RI_RECORD_SLOTS_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(RI_RECORD_SLOTS_POISONED)
#include <sanitizer/asan_interface.h>
#define RI_RECORD_SLOT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define RI_RECORD_SLOT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define RI_RECORD_SLOT_POISON(p, n) ((void)(p), (void)(n))
#define RI_RECORD_SLOT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rigid_impl::util {

// The bytes that the blocks of every record class hold together. The blocks
// are kept for the process, so the total only grows; a heap check that
// compares the heap between worlds subtracts it, since a busier world than
// any before reserves more of them without anything being held.
class RI_RecordBlockBytes {
public:
    static int64_t held() noexcept { return _held; }

private:
    template <class>
    friend class RI_RecordBlocks;
    static inline int64_t _held = 0;
};

template <class Record>
class RI_RecordBlocks {
public:
    // Slots of the first block; later blocks double the capacity up to
    // kMaxBlockSlots at a time.
    static constexpr int64_t kFirstBlockSlots = 64;
    static constexpr int64_t kMaxBlockSlots = 4096;

    // Memory for one record of `size` bytes.
    static void* allocate(std::size_t size) {
        if (size != sizeof(Record)) {
            if constexpr (kOverAligned) return ::operator new (size, std::align_val_t{alignof(Slot)});
            return ::operator new(size);
        }
        if (!_free) addBlock(nextBlockSlots());
        Slot* slot = _free;
        RI_RECORD_SLOT_UNPOISON(slot, sizeof(Slot));
        _free = slot->next;
        --_spare;
        _mostTaken.held(static_cast<std::size_t>(_capacity - _spare));
        return slot;
    }

    // Gives back what `allocate(size)` returned.
    static void deallocate(void* p, std::size_t size) noexcept {
        if (size != sizeof(Record)) {
            if constexpr (kOverAligned)
                ::operator delete (p, std::align_val_t{alignof(Slot)});
            else
                ::operator delete(p);
            return;
        }
        Slot* slot = static_cast<Slot*>(p);
        slot->next = _free;
        RI_RECORD_SLOT_POISON(slot, sizeof(Slot));
        _free = slot;
        ++_spare;
    }

    // Makes the blocks hold at least `slots` slots in all, in use or free.
    static void reserve(int64_t slots) {
        if (_capacity >= slots) return;
        const int64_t growth = nextBlockSlots();
        addBlock(slots - _capacity > growth ? slots - _capacity : growth);
    }

    // Rethreads the free slots so that they are handed out in address order
    // again, whatever order they were given back in.
    static void orderFree() {
        std::vector<Slot*> slots;
        slots.reserve(static_cast<std::size_t>(_spare));
        for (Slot* slot = _free; slot; slot = slot->next) {
            RI_RECORD_SLOT_UNPOISON(slot, sizeof(Slot));
            slots.push_back(slot);
        }
        std::sort(slots.begin(), slots.end(), std::less<Slot*>());
        Slot* following = nullptr;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            (*it)->next = following;
            RI_RECORD_SLOT_POISON(*it, sizeof(Slot));
            following = *it;
        }
        _free = following;
    }

    // Slots in every block, in use or free.
    static int64_t capacity() noexcept { return _capacity; }
    // Free slots.
    static int64_t spare() noexcept { return _spare; }
    // The most slots in use at once since restartMostTaken, for the ledger
    // of room made ahead (core::Reservations).
    static std::size_t mostTaken() noexcept { return _mostTaken.most(); }
    static void restartMostTaken() noexcept { _mostTaken.restart(static_cast<std::size_t>(_capacity - _spare)); }

private:
    union Slot {
        Slot* next;
        alignas(Record) unsigned char bytes[sizeof(Record)];
    };
    // A record aligned beyond what plain operator new gives (a record that
    // fills whole cache lines) takes blocks aligned as it is.
    static constexpr bool kOverAligned = alignof(Slot) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    // A block is this header followed by its slots.
    struct Block {
        Block* next;
        int64_t slots;
    };
    static constexpr std::size_t kHeader = (sizeof(Block) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);

    static int64_t nextBlockSlots() noexcept {
        if (_capacity < kFirstBlockSlots) return kFirstBlockSlots;
        return _capacity < kMaxBlockSlots ? _capacity : kMaxBlockSlots;
    }

    // Threads the new slots onto the free list so that they are taken in
    // address order, before the slots that were free already.
    static void addBlock(int64_t slots) {
        const std::size_t size = kHeader + static_cast<std::size_t>(slots) * sizeof(Slot);
        void* memory = kOverAligned ? ::operator new (size, std::align_val_t{alignof(Slot)}) : ::operator new(size);
        auto* bytes = static_cast<unsigned char*>(memory);
        auto* block = reinterpret_cast<Block*>(bytes);
        block->next = _blocks;
        block->slots = slots;
        _blocks = block;
        Slot* first = reinterpret_cast<Slot*>(bytes + kHeader);
        Slot* following = _free;
        for (int64_t i = slots; i-- > 0;) {
            first[i].next = following;
            RI_RECORD_SLOT_POISON(&first[i], sizeof(Slot));
            following = &first[i];
        }
        _free = first;
        _capacity += slots;
        _spare += slots;
        RI_RecordBlockBytes::_held += static_cast<int64_t>(size);
    }

    static inline Slot* _free = nullptr;
    // Kept so that the blocks stay reachable for leak checkers.
    static inline Block* _blocks = nullptr;
    static inline int64_t _capacity = 0;
    static inline int64_t _spare = 0;
    static inline core::PeakCount _mostTaken;
};

}  // namespace rigid_impl::util

// In a class body (it leaves the access private, as CORE_CLASS does): the
// class's records take their memory from RI_RecordBlocks<Class>.
#define RI_BLOCK_RECORD(Class)                                                                                         \
public:                                                                                                                \
    static void* operator new(std::size_t size) { return ::rigid_impl::util::RI_RecordBlocks<Class>::allocate(size); } \
    static void operator delete(void* p, std::size_t size) noexcept {                                                  \
        ::rigid_impl::util::RI_RecordBlocks<Class>::deallocate(p, size);                                               \
    }                                                                                                                  \
                                                                                                                       \
private:
