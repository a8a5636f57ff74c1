// Path finding through a tile map: the distance field, the walk back, the
// two simplifications and findPath around them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "support/orb/SpriteScene.h"

namespace orb_tilemap_path_test {

using orb::tile::OrbTilemap;
using orb::util::OrbPoint;
using XY = std::vector<std::pair<double, double>>;

// 8 x 8 cells; 0 is open, 1 solid.
class TilemapPathTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{160, 120};
    core::Ref<OrbTilemap> map = core::make<OrbTilemap>();

    ~TilemapPathTest() override { map->destroy(); }

    void load(const std::string& text) { map->loadMap(text, orbscene::makeSheet(2, 8, 8)); }

    std::optional<XY> path(double x0, double y0, double x1, double y1, bool simplify = true, bool raySimplify = false,
                           bool wideDiagonal = true) {
        auto start = OrbPoint::get(x0, y0), end = OrbPoint::get(x1, y1);
        std::optional<OrbTilemap::Points> points = map->findPath(*start, *end, simplify, raySimplify, wideDiagonal);
        if (!points) return std::nullopt;
        XY out;
        for (const auto& p : *points) {
            EXPECT_NE(p.get(), start.get());
            EXPECT_NE(p.get(), end.get());
            out.emplace_back(p->x, p->y);
        }
        return out;
    }
    static OrbTilemap::Points points(const XY& xy) {
        OrbTilemap::Points out;
        for (const auto& [x, y] : xy) out.push_back(OrbPoint::get(x, y));
        return out;
    }
};

TEST_F(TilemapPathTest, PathsFromStartToEnd) {
    load("0,0,0,0,0\n0,1,1,1,0\n0,0,0,0,0");
    // One open cell: one point, at the end.
    EXPECT_EQ(path(2, 2, 6, 5), (XY{{6, 5}}));
    // A straight corridor keeps its ends only, unless left as it is.
    EXPECT_EQ(path(3, 4, 37, 4), (XY{{3, 4}, {37, 4}}));
    EXPECT_EQ(path(3, 4, 37, 4, false), (XY{{3, 4}, {12, 4}, {20, 4}, {28, 4}, {37, 4}}));
    // Round the wall: both ways are as long, and the walk back from the end
    // tries its right-hand neighbour before the left one.
    EXPECT_EQ(path(12, 4, 28, 20), (XY{{12, 4}, {36, 4}, {36, 20}, {28, 20}}));
}

TEST_F(TilemapPathTest, NoPathFromOrIntoSolidCellsOrFromOutsideTheMap) {
    load("0,0,0\n0,1,0\n0,0,0");
    EXPECT_EQ(path(12, 12, 4, 4), std::nullopt);
    EXPECT_EQ(path(4, 4, 12, 12), std::nullopt);
    EXPECT_EQ(path(-4, 4, 20, 20), std::nullopt);
    EXPECT_EQ(path(4, 4, 30, 4), std::nullopt);
    EXPECT_EQ(path(4, 4, 4, 24), std::nullopt);
    load("0,1,0\n1,1,0\n0,0,0");
    EXPECT_EQ(path(4, 4, 20, 20), std::nullopt);  // walled in
}

TEST_F(TilemapPathTest, ADiagonalBetweenTwoSolidCellsNeedsNarrowDiagonals) {
    load("0,1\n1,0");
    EXPECT_EQ(path(4, 4, 12, 12), std::nullopt);
    EXPECT_EQ(path(4, 4, 12, 12, true, false, false), (XY{{4, 4}, {12, 12}}));
}

TEST_F(TilemapPathTest, DistanceFieldNumbersWavesAndStopsOnlyWhenAsked) {
    load("0,0,1,0\n0,0,1,0");
    EXPECT_EQ(map->computePathDistance(0, 5, true), (std::vector<int32_t>{0, 1, -2, -1, 1, 1, -2, -1}));
    // Without stopping, the whole reachable area is numbered, and still no
    // field when the end was never reached.
    EXPECT_EQ(map->computePathDistance(0, 5, true, false), (std::vector<int32_t>{0, 1, -2, -1, 1, 1, -2, -1}));
    EXPECT_EQ(map->computePathDistance(0, 3, true, false), std::nullopt);
    EXPECT_EQ(map->computePathDistance(0, 8, true), std::nullopt);
    EXPECT_EQ(map->computePathDistance(-1, 0, true), std::nullopt);
}

TEST_F(TilemapPathTest, TheWalkBackTakesOrthogonalStepsFirst) {
    load("0,0\n0,0");
    const struct {
        std::vector<int32_t> field;
        XY centres;
    } cases[] = {
        {{0, 1, 1, 2}, {{12, 12}, {12, 4}, {4, 4}}},  // up before left and up-left
        {{0, 2, 1, 2}, {{12, 12}, {4, 12}, {4, 4}}},  // left when up is no lower
        {{0, 2, 2, 1}, {{12, 12}, {4, 4}}},           // the diagonal when nothing else is lower
        {{-1, -1, -1, -1}, {{12, 12}}},               // nowhere lower: stops
    };
    for (const auto& c : cases) {
        OrbTilemap::Points walked;
        map->walkPath(c.field, 3, walked);
        XY xy;
        for (const auto& p : walked) xy.emplace_back(p->x, p->y);
        EXPECT_EQ(xy, c.centres);
    }
}

TEST_F(TilemapPathTest, SimplifyingDropsPointsThatShareACoordinateOrALine) {
    const struct {
        XY in;
        std::vector<bool> kept;
    } cases[] = {
        {{{0, 0}, {5, 3}, {0, 10}}, {true, false, true}},  // last and next share x
        {{{0, 0}, {5, 3}, {7, 10}}, {true, true, true}},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 5}}, {true, false, true, true}},
        {{{0, 0}, {1, 1}}, {true, true}},
        // The same point twice: 0/0 equals nothing, so it stays.
        {{{0, 0}, {0, 0}, {3, 4}}, {true, true, true}},
    };
    for (const auto& c : cases) {
        OrbTilemap::Points list = points(c.in);
        map->simplifyPath(list);
        ASSERT_EQ(list.size(), c.kept.size());
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i] != nullptr, c.kept[i]) << i;
    }
}

TEST_F(TilemapPathTest, RaySimplifiedPathsSeeFromPointToPoint) {
    load("0,0,0,0,0,0\n0,0,0,0,0,0\n0,0,1,1,0,0\n0,0,1,1,0,0\n0,0,0,0,0,0\n0,0,0,0,0,0");
    auto plain = path(4, 20, 44, 28, false);
    auto straight = path(4, 20, 44, 28, true, true);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(straight);
    EXPECT_LT(straight->size(), plain->size());
    EXPECT_EQ(straight->front(), (std::pair<double, double>{4, 20}));
    EXPECT_EQ(straight->back(), (std::pair<double, double>{44, 28}));
    for (size_t i = 0; i + 1 < straight->size(); ++i) {
        auto a = OrbPoint::get((*straight)[i].first, (*straight)[i].second);
        auto b = OrbPoint::get((*straight)[i + 1].first, (*straight)[i + 1].second);
        EXPECT_TRUE(map->ray(*a, *b)) << i;
    }

    // A first ray that is blocked has no earlier point to go back to.
    OrbTilemap::Points list = points({{4, 20}, {44, 28}, {44, 44}});
    map->raySimplifyPath(list);
    EXPECT_NE(list[0], nullptr);
    EXPECT_NE(list[2], nullptr);
}

// A wide diagonal step passes between the two cells beside it: either one
// solid stops it, in each of the four diagonal directions, and the corner
// cell is reached round the open side a wave later. Narrow diagonals pass.
TEST_F(TilemapPathTest, AWideDiagonalStepNeedsBothCellsBesideItOpen) {
    // From the centre of 3 x 3 cells (index 4): each corner, with the two
    // cells beside the step to it.
    const struct {
        const char* name;
        int32_t corner, beside1, beside2;
    } diagonals[] = {{"up-right", 2, 1, 5}, {"down-right", 8, 7, 5}, {"down-left", 6, 7, 3}, {"up-left", 0, 1, 3}};
    for (const auto& d : diagonals) {
        for (const int32_t solid : {-1, d.beside1, d.beside2}) {
            SCOPED_TRACE(::testing::Message() << d.name << ", cell " << solid << " solid");
            std::string text;
            for (int32_t cell = 0; cell < 9; ++cell)
                text += std::string(cell == solid ? "1" : "0") + (cell % 3 == 2 ? "\n" : ",");
            load(text);
            const auto wide = map->computePathDistance(4, d.corner, true, false);
            ASSERT_TRUE(wide);
            EXPECT_EQ((*wide)[static_cast<size_t>(d.corner)], solid < 0 ? 1 : 2);
            const auto narrow = map->computePathDistance(4, d.corner, false, false);
            ASSERT_TRUE(narrow);
            EXPECT_EQ((*narrow)[static_cast<size_t>(d.corner)], 1);
        }
    }
}

// The map covers [x, x + width) by [y, y + height): a start or end exactly on
// its right or bottom edge lies beside it, and there is no path.
TEST_F(TilemapPathTest, APointOnTheRightOrBottomEdgeIsOffTheMap) {
    load("0,0,0\n0,0,0");
    map->setPosition(10, 20);
    // 24 x 16 pixels from (10, 20).
    EXPECT_TRUE(path(14, 24, 33.9, 24).has_value());
    EXPECT_TRUE(path(14, 24, 14, 35.9).has_value());
    EXPECT_EQ(path(14, 24, 34, 24), std::nullopt);
    EXPECT_EQ(path(14, 24, 14, 36), std::nullopt);
    EXPECT_EQ(path(34, 24, 14, 24), std::nullopt);
    EXPECT_EQ(path(14, 36, 14, 24), std::nullopt);
    map->setPosition(0, 0);
    EXPECT_EQ(path(4, 4, 24, 4), std::nullopt);
    EXPECT_EQ(path(4, 4, 4, 16), std::nullopt);
}

}  // namespace orb_tilemap_path_test
