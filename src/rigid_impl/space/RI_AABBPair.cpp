#include "rigid_impl/space/RI_AABBPair.h"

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

// A block and its entries fill whole cache lines: 3 entries to a first
// block, then 7, 15, ...
constexpr uint32_t kFirstRoom = 3;
constexpr std::align_val_t kBlockAlign{64};

}  // namespace

void RI_ShapePairs::grow(RI_ShapePairs*& block) {
    const uint32_t room = block ? 2 * block->room + 1 : kFirstRoom;
    static_assert(sizeof(RI_ShapePairs) == sizeof(Entry), "the header takes one entry's room");
    void* bytes = ::operator new(sizeof(Entry) * (size_t{room} + 1), kBlockAlign);
    RI_ShapePairs* grown = new (bytes) RI_ShapePairs;
    grown->room = room;
    if (block) {
        grown->count = block->count;
        std::memcpy(static_cast<void*>(grown->entries()), block->entries(), sizeof(Entry) * block->count);
        release(block);
    }
    block = grown;
}

void RI_ShapePairs::release(RI_ShapePairs* block) noexcept {
    if (block) ::operator delete(block, kBlockAlign);
}

}  // namespace rigid_impl::space
