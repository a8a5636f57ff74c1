// The peaks of a match and of its results page add up, count by count, but
// for the values of one draw record, which is as large as the larger. That
// every count is in the sum is checked as MatchPeaks.cpp compiles.

#include <gtest/gtest.h>

#include "states/MatchPeaks.h"

namespace match_peaks_test {

TEST(MatchPeaksTest, ASumAddsTheCountsAndKeepsTheLargerRecordValues) {
    states::MatchPeaks match;
    match.shots = 28;
    match.drawValues = 120;
    match.worldBodies = 40;
    states::MatchPeaks page;
    page.shots = 2;
    page.drawValues = 60;
    page.worldBodies = 5;
    page.resultElements = 82;
    match += page;
    EXPECT_EQ(match.shots, 30u);
    EXPECT_EQ(match.worldBodies, 45u);
    EXPECT_EQ(match.resultElements, 82u);
    EXPECT_EQ(match.drawValues, 120u);
    page += states::MatchPeaks{.drawValues = 200};
    EXPECT_EQ(page.drawValues, 200u);
}

}  // namespace match_peaks_test
