// The shapes' blocks of broadphase pairs: many blocks filled side by side,
// each growing through several sizes at its own pace, keep exactly their
// own entries and never share bytes, also when a second round takes the
// blocks the first gave back and when blocks were cut ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "rigid_impl/space/RI_AABBPair.h"

namespace ri_aabb_pair_test {

using rigid_impl::space::RI_AABBNode;
using rigid_impl::space::RI_AABBPair;
using rigid_impl::space::RI_ShapePairs;

// Entries are only stored, never followed: they encode the block and the
// entry's number (leaves are line-aligned, so the low bits are clear).
RI_AABBPair* pairMark(size_t block, uint32_t k) {
    return reinterpret_cast<RI_AABBPair*>(uintptr_t{0x10000} + block * 0x1000 + k * 16);
}
RI_AABBNode* otherMark(size_t block, uint32_t k) {
    return reinterpret_cast<RI_AABBNode*>(uintptr_t{0x8000000} + block * 0x1000 + k * 16);
}

TEST(RI_ShapePairsTest, BlocksGrownSideBySideKeepTheirOwnEntries) {
    constexpr size_t kBlocks = 60;
    // From one entry to past the fourth size (15, 31, 63, 127, 255).
    std::vector<uint32_t> targets(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) targets[i] = static_cast<uint32_t>(1 + (i * 37) % 200);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) RI_ShapePairs::reserve(kBlocks);
        std::vector<RI_ShapePairs*> blocks(kBlocks, nullptr);
        // One entry to each unfinished block in turn, so growths of
        // different blocks interleave.
        for (uint32_t k = 0; k < 200; ++k)
            for (size_t i = 0; i < kBlocks; ++i)
                if (k < targets[i]) {
                    ASSERT_EQ(RI_ShapePairs::add(blocks[i], pairMark(i, k), otherMark(i, k), (i + k) % 2 == 1), k);
                }

        std::vector<std::pair<uintptr_t, uintptr_t>> spans;
        for (size_t i = 0; i < kBlocks; ++i) {
            const RI_ShapePairs& b = *blocks[i];
            ASSERT_EQ(b.count, targets[i]);
            EXPECT_GE(b.room, std::max<uint32_t>(15, targets[i]));
            EXPECT_EQ((b.room + 1) & b.room, 0u) << "a room is one less than a power of two";
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&b) % 64, 0u);
            for (uint32_t k = 0; k < b.count; ++k) {
                RI_ShapePairs::Entry& e = blocks[i]->entries()[k];
                EXPECT_EQ(e.pair, pairMark(i, k));
                // The sleep mark comes and goes beside the side mark and
                // leaves the link to the other leaf as it was.
                for (const bool asleep : {true, false}) {
                    e.setAsleep(asleep);
                    EXPECT_EQ(e.asleep(), asleep);
                    EXPECT_EQ(e.other(), otherMark(i, k));
                    EXPECT_EQ(e.second(), (i + k) % 2 == 1);
                }
            }
            const auto start = reinterpret_cast<uintptr_t>(&b);
            spans.emplace_back(start, start + sizeof(RI_ShapePairs::Entry) * (b.room + 1));
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);

        for (RI_ShapePairs* b : blocks) RI_ShapePairs::release(b);
    }
}

}  // namespace ri_aabb_pair_test
