/*
 * Checks a growable two-dimensional grid stored as one flat list. A cell (x, y) is found at index
 * x + y * width, computed with 32-bit wrapping, and neither coordinate is checked against the
 * grid's size. Reads outside the list answer the element type's default, and writes past its end
 * grow it. `width` can change while the list keeps its old cells, so the same index may then mean
 * another cell.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/ClassInfo.h"
#include "rigid_impl/util/RIArray2.h"
#include "rigid_impl/util/RI_TestSupport.h"

namespace ri_array2_test {

using namespace rigid_impl::util;
using namespace rigid_impl::util::ri_test;

TEST(RIArray2, NewGridHasNoCells) {
    // The constructor records the width but allocates no cells, so the read answers the default.
    auto grid = core::make<RIArray2_Float>(4, 3);
    EXPECT_EQ(grid->width, 4);
    EXPECT_EQ(grid->get(0, 0), 0.0);
    EXPECT_TRUE(grid->list.empty());
}

TEST(RIArray2, ResizeWritesTheAreaAndNeverShrinks) {
    auto grid = core::make<RIArray2_Float>(0, 0);
    grid->resize(3, 2, 1.5);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(grid->get(x, y), 1.5) << x << "," << y;
    EXPECT_EQ(grid->get(3, 1), 0.0);  // index 6, past the end

    grid->resize(3, 3, 7.0);
    // The smaller area rewrites only indices 0 to 3; the other five cells keep 7.0 and the list
    // stays at nine.
    grid->resize(2, 2, 9.0);
    EXPECT_EQ(grid->list.size(), 9u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(grid->list[i], 9.0);
    for (size_t i = 4; i < 9; ++i) EXPECT_EQ(grid->list[i], 7.0);

    grid->resize(-2, 3, 5.0);  // a negative product writes nothing
    EXPECT_EQ(grid->width, -2);
    EXPECT_EQ(grid->list.size(), 9u);
}

TEST(RIArray2, IndexRunsRowAfterRowWithoutRangeChecks) {
    auto grid = core::make<RIArray2_Float>(3, 3);
    // With width 3, (4, 0) and (1, 1) both come to index 4.
    EXPECT_EQ(grid->set(4, 0, 2.5), 2.5);
    EXPECT_EQ(grid->get(1, 1), 2.5);

    auto narrow = core::make<RIArray2_Float>(2, 1);
    // Index 0 + 5 * 2 = 10 lies past the end, so the list grows to 11 and the gap is filled with
    // 0.0.
    narrow->set(0, 5, 8.0);
    ASSERT_EQ(narrow->list.size(), 11u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(narrow->list[i], 0.0);
    EXPECT_EQ(narrow->list[10], 8.0);

    EXPECT_EQ(narrow->set(-1, 0, 3.0), 3.0);  // a negative index stores nothing
    EXPECT_EQ(narrow->list.size(), 11u);
    EXPECT_EQ(narrow->get(-1, 0), 0.0);
    EXPECT_EQ(narrow->get(0, -1), 0.0);
}

TEST(RIArray2, HugeCoordinatesWrapInsteadOfOverflowing) {
    auto grid = core::make<RIArray2_Float>(65536, 1);
    grid->resize(2, 2, 4.0);
    // Setting `width` directly leaves the four cells as they are, so a huge row length can be
    // tried on a tiny list.
    grid->width = 65536;
    // 65536 * 65536 wraps to 0 in 32 bits: cell (1, 65536) is index 1.
    EXPECT_EQ(grid->get(1, 65536), 4.0);
    // 2147483647 + 65536 wraps to -2147418113, and a negative index reads as the default.
    EXPECT_EQ(grid->get(std::numeric_limits<int32_t>::max(), 1), 0.0);
    EXPECT_EQ(grid->set(std::numeric_limits<int32_t>::max(), 1, 1.0), 1.0);  // wraps negative: nothing stored
    EXPECT_EQ(grid->list.size(), 4u);
}

TEST(RIArray2, RecordGridsHoldTheirElements) {
    auto grid = core::make<RIArray2<TestElt>>(2, 2);
    auto e = core::make<TestElt>(3);
    grid->resize(2, 2, nullptr);
    EXPECT_EQ(grid->get(1, 1), nullptr);
    EXPECT_EQ(grid->set(1, 0, e.get()), e.get());
    EXPECT_EQ(grid->get(1, 0), e.get());
    // One reference is held by `e` and one by the cell; overwriting the cell with null releases
    // the second.
    EXPECT_EQ(e->refCount(), 2);
    grid->resize(2, 2, nullptr);
    EXPECT_EQ(e->refCount(), 1);
    EXPECT_EQ(grid->get(5, 5), nullptr);
}

TEST(RIArray2, ClassesAreRegisteredUnderTheirNames) {
    EXPECT_NE(core::ClassInfo::find("rigid_impl.util.RIArray2_Float"), nullptr);
    EXPECT_NE(core::ClassInfo::find("rigid_impl.util.RIArray2_TestElt"), nullptr);
}

}  // namespace ri_array2_test
