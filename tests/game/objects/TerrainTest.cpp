// The arena's bounds, its wrap-around and its spawn points.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "objects/Terrain.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/util/OrbPoint.h"
#include "support/orb/SpriteScene.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace terrain_test {

using objects::Terrain;
using orb::util::OrbPoint;
using utilities::BackgroundGenerator;
using utilities::extensionClasses::OrbSpriteWithChildren;

// Each ordered comparison with NaN is false, so a bounds check has to treat a failed comparison as
// out for this value to be rejected.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The border width and the list of spawn points are static and the tests below change them, so
// both are put back after each test. A border of 20 or 102 left behind would shift the thresholds
// the other tests count on.
class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override { BackgroundGenerator::resetForTests(); }
    void TearDown() override {
        BackgroundGenerator::resetForTests();
        Terrain::spawnPoints = nullptr;
    }

    // A 20 x 20 sprite whose rotation centre, origin (10, 10), is at (px, py).
    static core::Ref<OrbSpriteWithChildren> spriteAt(double px, double py) {
        // x and y are the top left corner and the centre is the corner plus the origin: px = 4
        // gives x = -6, and -6 + 10 is 4 again.
        auto s = core::make<OrbSpriteWithChildren>(px - 10, py - 10);
        s->origin->set(10, 10);
        return s;
    }

    orbscene::EngineSetup engine{640, 360};
};

// The thresholds are 4 and 636 across and 4 and 356 down, and a value right on one is still
// inside. The point check and the sprite check have to agree on each case.
TEST_F(TerrainTest, TheBoundsAreStrictAndANumberThatIsNoneIsOut) {
    struct Case {
        double x, y;
        bool out;
    } cases[] = {
        {4, 180, false},   {636, 180, false}, {320, 4, false},  {320, 356, false}, {3.999, 180, true},
        {636.5, 180, true}, {320, 3.9, true},  {320, 356.1, true}, {kNaN, 180, true}, {320, kNaN, true},
        {kInf, 180, true},  {-kInf, 180, true},
    };
    for (const Case& c : cases) {
        OrbPoint point(c.x, c.y);
        EXPECT_EQ(Terrain::IsPointOutOfBounds(point), c.out) << c.x << "," << c.y;
        EXPECT_EQ(Terrain::IsOutOfBounds(*spriteAt(c.x, c.y)), c.out) << c.x << "," << c.y;
    }
}

// Leaving on the left lands on 635 and leaving on the right on 5, and each axis wraps by itself,
// so (-10, 400) lands on (635, 5). NaN is handled like a value that is too large and lands on 5.
TEST_F(TerrainTest, AWrapLandsOnePixelInsideTheOtherThreshold) {
    struct Case {
        double x, y;
        bool moved;
        double landX, landY;
    } cases[] = {
        {3.999, 180, true, 635, 180}, {636.5, 180, true, 5, 180}, {320, 2, true, 320, 355},
        {320, 360, true, 320, 5},     {-10, 400, true, 635, 5},   {4, 356, false, 4, 356},
        {kNaN, 180, true, 5, 180},    {-kInf, kInf, true, 635, 5},
    };
    for (const Case& c : cases) {
        auto s = spriteAt(c.x, c.y);
        EXPECT_EQ(Terrain::MoveIfOutOfBounds(*s), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(s->x + 10, c.landX) << c.x << "," << c.y;
        EXPECT_EQ(s->y + 10, c.landY) << c.x << "," << c.y;
        // Were the landing place itself out, a sprite would jump from side to side on successive
        // calls.
        EXPECT_FALSE(Terrain::MoveIfOutOfBounds(*s)) << "inside at once";
    }
}

TEST_F(TerrainTest, WayOutMeansEveryPointFiveAwayIsOutToo) {
    // The centre 0 is out, but 0 + 5 = 5 is past the threshold 4, so it is not way out. From -2
    // the same step reaches 3, which is still out.
    EXPECT_FALSE(Terrain::IsWayOutOfBounds(*spriteAt(0, 180))) << "5 to the right is inside";
    EXPECT_TRUE(Terrain::IsWayOutOfBounds(*spriteAt(-2, 180)));
    EXPECT_FALSE(Terrain::IsWayOutOfBounds(*spriteAt(320, 180)));
    EXPECT_TRUE(Terrain::IsWayOutOfBounds(*spriteAt(kNaN, 180)));
}

TEST_F(TerrainTest, TheTestsUseTheRotationCentreAndTheBorderAsItIsNow) {
    // The centre is -8 + 10 = 2 and out. An origin of 12 moves it to 4, on the threshold and so
    // inside, while x stays the same.
    auto s = core::make<OrbSpriteWithChildren>(-8, 100);
    s->origin->set(10, 10);
    EXPECT_TRUE(Terrain::IsOutOfBounds(*s));
    s->origin->set(12, 10);
    EXPECT_FALSE(Terrain::IsOutOfBounds(*s));

    // The centre 4 is out again under the wider border and wraps to 640 - 20 = 620, so both calls
    // must read the width each time.
    BackgroundGenerator::edgeWidth = 20;
    EXPECT_TRUE(Terrain::IsOutOfBounds(*s));
    EXPECT_TRUE(Terrain::MoveIfOutOfBounds(*s));
    EXPECT_EQ(s->x + 12, 620);
}

TEST_F(TerrainTest, SpawnPointsComeInTheReverseOrderOfMaking) {
    Terrain::CreateBoundingBoxTerrain();
    EXPECT_EQ(static_cast<uint32_t>(orb::OrbG::camera->bgColor), 0xFF000000u);
    ASSERT_TRUE(Terrain::spawnPoints);
    // The list runs column by column, with y rising inside each column.
    const double expected[9][2] = {{100, 100}, {100, 180}, {100, 260}, {320, 100}, {320, 180},
                                   {320, 260}, {540, 100}, {540, 180}, {540, 260}};
    ASSERT_EQ(Terrain::spawnPoints->size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ((*Terrain::spawnPoints)[i]->x, expected[i][0]) << i;
        EXPECT_EQ((*Terrain::spawnPoints)[i]->y, expected[i][1]) << i;
    }

    // This second reference shows that the list is replaced, not cleared and refilled, so code
    // still walking the old one is undisturbed.
    auto old = Terrain::spawnPoints;
    // This width puts the columns at x = 100 and x = 540 outside, which leaves three points at x =
    // 320.
    BackgroundGenerator::edgeWidth = 102;
    Terrain::CreateSpawnPoints();
    EXPECT_NE(Terrain::spawnPoints, old);
    EXPECT_EQ(old->size(), 9u) << "a holder keeps the old points";
    ASSERT_EQ(Terrain::spawnPoints->size(), 3u) << "only the middle column is inside";
    for (const auto& point : *Terrain::spawnPoints) EXPECT_EQ(point->x, 320);
}

}  // namespace terrain_test
