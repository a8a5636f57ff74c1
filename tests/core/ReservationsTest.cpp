// The ledger of room made ahead: a room asked for again keeps the larger
// count, since the room made first stays, and reads its peak from the later
// reader.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "core/Reservations.h"

namespace reservations_test {

TEST(ReservationsTest, ARoomAskedForTwiceKeepsTheLargerCountAndTheLaterReader) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        size_t first;
        size_t second;
        size_t kept;
    } cases[] = {{8, 5, 8}, {5, 8, 8}, {6, 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        core::Reservations::startAfresh();
        core::Reservations::asked("room", c.first, [] { return size_t{1}; });
        core::Reservations::asked("room", c.second, [] { return size_t{7}; });
        const std::vector<core::Reservations::Entry> entries = core::Reservations::entries();
        ASSERT_EQ(entries.size(), 1u) << "one entry for one room";
        EXPECT_EQ(entries[0].asked, c.kept);
        EXPECT_EQ(entries[0].peak, 7u);
        EXPECT_EQ(core::Reservations::overruns().empty(), 7 <= c.kept) << core::Reservations::overruns();
    }
    core::Reservations::startAfresh();
}

}  // namespace reservations_test
