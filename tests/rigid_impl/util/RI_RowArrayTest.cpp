// The array the solver refills every step: a refill hands back the records
// of the last fill, as that fill left them, before it makes new ones, and
// iteration covers only the records of the present fill.
#include <gtest/gtest.h>

#include <vector>

#include "rigid_impl/util/RI_RowArray.h"

namespace ri_row_array_test {

using rigid_impl::util::RI_RowArray;

struct Row {
    int value = -1;
};

std::vector<int> values(const RI_RowArray<Row>& rows) {
    std::vector<int> out;
    for (const Row& row : rows) out.push_back(row.value);
    return out;
}

TEST(RI_RowArrayTest, ARefillTakesBackTheRecordsOfTheLastFillAsItLeftThem) {
    RI_RowArray<Row> rows;
    rows.reserve(8);
    for (int i = 0; i < 3; ++i) rows.emplace_back().value = i;
    const Row* first = rows.begin();
    EXPECT_EQ(values(rows), (std::vector<int>{0, 1, 2}));

    // A smaller fill: the first two records again, unchanged until written.
    rows.clear();
    EXPECT_TRUE(rows.empty());
    Row& again = rows.emplace_back();
    EXPECT_EQ(&again, first);
    EXPECT_EQ(again.value, 0);
    again.value = 10;
    rows.emplace_back();
    EXPECT_EQ(values(rows), (std::vector<int>{10, 1}));

    // A larger fill: the third comes back too, then new records.
    rows.clear();
    for (int i = 0; i < 5; ++i) rows.emplace_back();
    EXPECT_EQ(values(rows), (std::vector<int>{10, 1, 2, -1, -1}));
    EXPECT_EQ(rows.size(), 5u);
}

}  // namespace ri_row_array_test
