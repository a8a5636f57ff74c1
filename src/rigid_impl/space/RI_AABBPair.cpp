#include "rigid_impl/space/RI_AABBPair.h"

#include <bit>
#include <cstring>
#include <new>

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_AABBPair::clearPool>()))

RI_AABBPair* RI_AABBPair::take() { return util::ri_takeFree(ri_pool); }

void RI_AABBPair::giveBack(RI_AABBPair* pair) noexcept {
    pair->free();
    util::ri_pushFree(ri_pool, pair);
}

void RI_AABBPair::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

namespace {

// A block and its entries fill whole cache lines: 15 entries to a first
// block (room for the neighbours of a box in a packed pile, so that a pile
// settling does not grow its blocks step after step), then 31, 63, ...; a
// block of room 2^k - 1 waits on free list k - 2.
constexpr uint32_t kFirstRoom = 15;
constexpr std::align_val_t kBlockAlign{64};
constexpr int kSizes = 32;
RI_ShapePairs* freeBlocks[kSizes] = {};

int sizeOf(uint32_t room) noexcept { return std::bit_width(room) - 2; }

}  // namespace

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_ShapePairs::clearPool>()))

void RI_ShapePairs::grow(RI_ShapePairs*& block) {
    const uint32_t room = block ? 2 * block->room + 1 : kFirstRoom;
    static_assert(sizeof(RI_ShapePairs) == sizeof(Entry), "the header takes one entry's room");
    RI_ShapePairs*& free = freeBlocks[sizeOf(room)];
    RI_ShapePairs* grown = free;
    if (grown) {
        free = grown->nextFree;
        grown->nextFree = nullptr;
        grown->count = 0;
    } else {
        void* bytes = ::operator new(sizeof(Entry) * (size_t{room} + 1), kBlockAlign);
        grown = new (bytes) RI_ShapePairs;
        grown->room = room;
    }
    if (block) {
        grown->count = block->count;
        std::memcpy(static_cast<void*>(grown->entries()), block->entries(), sizeof(Entry) * block->count);
        release(block);
    }
    block = grown;
}

void RI_ShapePairs::release(RI_ShapePairs* block) noexcept {
    if (!block) return;
    RI_ShapePairs*& free = freeBlocks[sizeOf(block->room)];
    block->nextFree = free;
    free = block;
}

void RI_ShapePairs::clearPool() noexcept {
    for (RI_ShapePairs*& free : freeBlocks) {
        while (RI_ShapePairs* block = free) {
            free = block->nextFree;
            ::operator delete(block, kBlockAlign);
        }
    }
}

}  // namespace rigid_impl::space
