#include "rigid_impl/space/RI_AABBPair.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_RecordBlocks.h"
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

// Blocks of one size are cut from chunks: each chunk holds as many blocks
// as every chunk of that size before it (at least kFirstChunkBytes' worth,
// at most kMaxChunkBytes' worth, and one block at least), so a world whose
// shapes keep meeting more neighbours allocates a number of times that
// grows with the logarithm of its blocks, not with the blocks. Chunks and
// their free blocks are kept for the process, as the record blocks' slots
// are.
constexpr std::size_t kFirstChunkBytes = std::size_t{1} << 12;
constexpr std::size_t kMaxChunkBytes = std::size_t{1} << 22;

struct Chunk {
    Chunk* next;
};
static_assert(sizeof(Chunk) <= 64, "a chunk's header takes one line");

struct SizeClass {
    RI_ShapePairs* free = nullptr;
    Chunk* chunks = nullptr;
    std::size_t blocks = 0;
};
SizeClass sizes[kSizes] = {};

int sizeOf(uint32_t room) noexcept { return std::bit_width(room) - 2; }

void poison(RI_ShapePairs* block) noexcept {
    RI_RECORD_SLOT_POISON(block->entries(), sizeof(RI_ShapePairs::Entry) * block->room);
}

void unpoison(RI_ShapePairs* block) noexcept {
    RI_RECORD_SLOT_UNPOISON(block->entries(), sizeof(RI_ShapePairs::Entry) * block->room);
}

// The bytes of a block of `room` entries, its header included.
std::size_t blockBytes(uint32_t room) noexcept { return sizeof(RI_ShapePairs::Entry) * (std::size_t{room} + 1); }

// The blocks of the next chunk of `size`, which holds blocks of `room`
// entries.
std::size_t chunkBlocks(const SizeClass& size, uint32_t room) noexcept {
    const std::size_t least = std::max<std::size_t>(1, kFirstChunkBytes / blockBytes(room));
    const std::size_t most = std::max<std::size_t>(1, kMaxChunkBytes / blockBytes(room));
    return std::min<std::size_t>(std::max<std::size_t>(least, size.blocks), most);
}

// Cuts a new chunk of `count` blocks of `room` entries and threads them onto
// the free list in address order, before the blocks that were free already.
void addChunk(SizeClass& size, uint32_t room, std::size_t count) {
    const std::size_t stride = blockBytes(room);
    auto* bytes = static_cast<unsigned char*>(::operator new(64 + stride * count, kBlockAlign));
    auto* chunk = new (bytes) Chunk{size.chunks};
    size.chunks = chunk;
    size.blocks += count;
    RI_ShapePairs* following = size.free;
    for (std::size_t i = count; i-- > 0;) {
        auto* block = new (bytes + 64 + stride * i) RI_ShapePairs;
        block->room = room;
        block->nextFree = following;
        poison(block);
        following = block;
    }
    size.free = following;
}

}  // namespace

void RI_ShapePairs::grow(RI_ShapePairs*& block) {
    const uint32_t room = block ? 2 * block->room + 1 : kFirstRoom;
    static_assert(sizeof(RI_ShapePairs) == sizeof(Entry), "the header takes one entry's room");
    SizeClass& size = sizes[sizeOf(room)];
    if (!size.free) addChunk(size, room, chunkBlocks(size, room));
    RI_ShapePairs* grown = size.free;
    size.free = grown->nextFree;
    grown->nextFree = nullptr;
    grown->count = 0;
    unpoison(grown);
    if (block) {
        grown->count = block->count;
        std::memcpy(static_cast<void*>(grown->entries()), block->entries(), sizeof(Entry) * block->count);
        release(block);
    }
    block = grown;
}

void RI_ShapePairs::reserve(int64_t shapes) {
    // A first block for every shape, one of the next size for every second
    // shape, then a quarter as many at each size after.
    int64_t wanted = shapes;
    uint32_t room = kFirstRoom;
    for (int i = 0; wanted > 0 && i < kSizes; ++i) {
        SizeClass& size = sizes[sizeOf(room)];
        if (static_cast<int64_t>(size.blocks) < wanted) {
            const auto missing = static_cast<std::size_t>(wanted - static_cast<int64_t>(size.blocks));
            addChunk(size, room, std::max(missing, chunkBlocks(size, room)));
        }
        wanted /= i == 0 ? 2 : 4;
        room = 2 * room + 1;
    }
}

void RI_ShapePairs::release(RI_ShapePairs* block) noexcept {
    if (!block) return;
    SizeClass& size = sizes[sizeOf(block->room)];
    block->nextFree = size.free;
    poison(block);
    size.free = block;
}

}  // namespace rigid_impl::space
