// The tile map in overlap tests, separation and ray casts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"
#include "support/orb/SpriteScene.h"

namespace orb_tilemap_collision_test {

using orb::OrbObject;
using orb::tile::OrbTilemap;
using orb::util::OrbPoint;

// Values 0 to 3 on 8 x 8 tiles: 0 open, the others solid.
class TilemapCollisionTest : public ::testing::Test {
protected:
    orbscene::EngineSetup engine{160, 120};
    core::Ref<OrbTilemap> map = core::make<OrbTilemap>();

    ~TilemapCollisionTest() override { map->destroy(); }

    void load(const std::string& text) { map->loadMap(text, orbscene::makeSheet(4, 8, 8)); }
    static core::Ref<OrbObject> box(double x, double y, double width, double height) {
        return core::make<OrbObject>(x, y, width, height);
    }
};

TEST_F(TilemapCollisionTest, OverlapIsStrictOnEveryEdge) {
    load("0,0,0\n0,1,0\n0,0,0");
    const struct {
        double x, y, width, height;
        bool overlaps;
    } cases[] = {
        {0, 0, 8, 8, false},                                // touches the solid cell's corner
        {1, 1, 8, 8, true},                                 //
        {16, 8, 8, 8, false},                               // edge to edge on the right
        {15.5, 8, 8, 8, true},                              //
        {8, 16, 8, 8, false},                               // edge to edge below
        {-4, 8, 8, 8, false},                               // partly left of the map, short of the cell
        {-1, 9, 10, 2, true},                               // partly left of the map, into the cell
        {-50, -50, 200, 200, true}, {30, 30, 4, 4, false},  // beyond the map
    };
    for (const auto& c : cases) {
        auto object = box(c.x, c.y, c.width, c.height);
        EXPECT_EQ(map->overlaps(object.get()), c.overlaps) << c.x << ", " << c.y;
        // The object's own test asks the map.
        EXPECT_EQ(object->overlaps(map.get()), c.overlaps) << c.x << ", " << c.y;
    }
}

TEST_F(TilemapCollisionTest, ACallbackAloneDecidesForEverySolidCellOfTheBlock) {
    load("0,0,0\n0,1,0\n0,0,0");
    // Short of the solid cell, but the cell is in the block the object's box
    // selects (one more column and row than it covers).
    auto object = box(0, 0, 4, 4);
    std::vector<std::pair<OrbObject*, OrbObject*>> calls;
    auto record = [&](bool answer) {
        return OrbTilemap::TileCallback([&calls, answer](OrbObject* a, OrbObject* b) {
            calls.emplace_back(a, b);
            return answer;
        });
    };
    EXPECT_TRUE(map->overlapsWithCallback(object.get(), record(true)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, map->_tileObjects[1].get());
    EXPECT_EQ(calls[0].second, object.get());
    calls.clear();
    EXPECT_FALSE(map->overlapsWithCallback(object.get(), record(false), true));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, object.get());
}

TEST_F(TilemapCollisionTest, ATileCallbackRunsOnOverlapWithoutMakingItSolid) {
    load("0,2\n2,0");
    int runs = 0;
    map->setTileProperties(2, OrbObject::NONE, [&](OrbObject* tile, OrbObject* object) {
        ++runs;
        EXPECT_EQ(tile, map->_tileObjects[2].get());
        EXPECT_NE(object, nullptr);
    });
    auto object = box(1, 9, 2, 2);
    EXPECT_FALSE(map->overlaps(object.get()));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(map->_tileObjects[2]->mapIndex, 2);
    // Limited to another class of object: not run.
    map->setTileProperties(
        2, OrbObject::NONE, [&](OrbObject*, OrbObject*) { ++runs; }, &OrbTilemap::staticClass());
    map->overlaps(object.get());
    EXPECT_EQ(runs, 1);
}

TEST_F(TilemapCollisionTest, ObjectsOfNoCollidableKindOverlapNothing) {
    load("1,1\n1,1");
    auto camera = core::make<orb::OrbCamera>(0, 0, 10, 10);  // an engine object of kind NONE
    EXPECT_FALSE(map->overlaps(camera.get()));
    EXPECT_FALSE(map->overlapsAt(0, 0, camera.get()));
    EXPECT_FALSE(map->tilemapOverlapsCallback(camera.get(), 0, 0, false, nullptr));
    EXPECT_FALSE(map->tilemapOverlapsAtCallback(camera.get(), 0, 0, false, nullptr));
    EXPECT_FALSE(map->overlaps(nullptr));
}

TEST_F(TilemapCollisionTest, GroupsAreTestedMemberByMember) {
    load("0,0\n0,1");
    auto group = core::make<orb::group::OrbGroup>();
    group->add(box(0, 0, 2, 2));
    EXPECT_FALSE(map->overlaps(group.get()));
    group->add(box(9, 9, 2, 2));
    EXPECT_TRUE(map->overlaps(group.get()));
    EXPECT_TRUE(map->overlapsAt(0, 0, group.get()));
    EXPECT_FALSE(map->overlapsAt(100, 0, group.get()));
}

TEST_F(TilemapCollisionTest, OverlapsAtMovesTheMapAndItsTilesLastPositions) {
    load("0,0\n0,1");
    map->last->set(-3, 0);
    auto object = box(109, 9, 2, 2);
    EXPECT_FALSE(map->overlaps(object.get()));
    EXPECT_TRUE(map->overlapsAt(100, 0, object.get()));
    const auto& tile = map->_tileObjects[1];
    EXPECT_EQ(tile->x, 108);
    EXPECT_EQ(tile->y, 8);
    // The map seems to have moved from its last position to (100, 0).
    EXPECT_EQ(tile->last->x, 108 - 103);
    EXPECT_EQ(tile->last->y, 8);
    // The object's own test at a trial position moves the map the other way.
    auto mover = box(0, 0, 2, 2);
    EXPECT_TRUE(mover->overlapsAt(9, 9, map.get()));
}

TEST_F(TilemapCollisionTest, PointTestsInWorldAndOnTheCamera) {
    load("0,0\n0,1");
    auto inside = OrbPoint::get(12, 12);
    EXPECT_TRUE(map->overlapsPoint(*inside));
    auto open = OrbPoint::get(4, 12);
    EXPECT_FALSE(map->overlapsPoint(*open));
    // Beside the map, where row arithmetic would find the next row.
    auto beside = OrbPoint::get(20, 4);
    EXPECT_FALSE(map->overlapsPoint(*beside));

    auto camera = core::make<orb::OrbCamera>(0, 0, 160, 120);
    camera->scroll->set(10, 0);
    map->scrollFactor->set(0, 0);
    auto screen = OrbPoint::get(22, 12);
    EXPECT_TRUE(map->overlapsPoint(*screen, true, camera.get()));
    // The caller's point was moved by the scroll.
    EXPECT_EQ(screen->x, 12);
}

TEST_F(TilemapCollisionTest, SeparationStopsAFallingObjectOnTheFloor) {
    load("0,0\n1,1");
    auto object = box(2, 6, 4, 4);
    object->last->set(2, 1);
    object->velocity->set(0, 300);
    EXPECT_TRUE(OrbObject::separate(object.get(), map.get()));
    EXPECT_EQ(object->y, 4);
    EXPECT_EQ(object->velocity->y, 0);
    EXPECT_TRUE(object->isTouching(OrbObject::FLOOR));
    // Either order of the pair.
    object->set_y(6);
    object->last->set(2, 1);
    EXPECT_TRUE(OrbObject::separate(map.get(), object.get()));
    EXPECT_EQ(object->y, 4);
}

TEST_F(TilemapCollisionTest, RaysStopAtTheFirstSolidCellRelativeToTheMap) {
    map->setPosition(100, 100);
    load("0,0,0,0\n0,0,1,0\n0,0,0,0");
    const struct {
        double x0, y0, x1, y1;
        bool clear;
        double hitX, hitY;
    } cases[] = {
        {104, 112, 128, 112, false, 16, 12},  // left to right into the cell's left side
        {128, 112, 104, 112, false, 24, 12},  // right to left: its right side
        {120, 100, 120, 120, false, 20, 8},   // straight down: its top
        {104, 104, 128, 104, true, 0, 0},     // the open row above
        {120, 112, 128, 112, false, 16, 12},  // starts inside the cell
        {104, 104, 104, 104, true, 0, 0},     // no length
        {100, 108, 132, 108, true, 0, 0},     // along the cell's top edge
        {50, 112, 60, 112, true, 0, 0},       // wholly beside the map
    };
    for (const auto& c : cases) {
        auto start = OrbPoint::get(c.x0, c.y0), end = OrbPoint::get(c.x1, c.y1);
        auto hit = OrbPoint::get(0, 0);
        EXPECT_EQ(map->ray(*start, *end, hit.get()), c.clear) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(hit->x, c.hitX) << c.x0 << "," << c.y0;
        EXPECT_EQ(hit->y, c.hitY) << c.x0 << "," << c.y0;
    }
    // Use-once points are given back.
    auto start = OrbPoint::weak(104, 112), end = OrbPoint::weak(128, 112);
    map->ray(*start, *end);
    EXPECT_TRUE(start->_inPool);
    EXPECT_TRUE(end->_inPool);
}

TEST_F(TilemapCollisionTest, BoundsAndCameraFollow) {
    map->setPosition(10, 20);
    load("0,0,0,0\n0,0,0,0\n0,0,0,0");
    auto fresh = map->getBounds();
    EXPECT_EQ(fresh->x, 10);
    EXPECT_EQ(fresh->width, 32);
    EXPECT_EQ(fresh->height, 24);
    auto given = orb::util::OrbRect::get(1, 2, 3, 4);
    EXPECT_EQ(map->getBounds(given.get()).get(), given.get());
    EXPECT_EQ(given->y, 20);

    auto camera = core::make<orb::OrbCamera>(0, 0, 16, 8);
    map->follow(camera.get(), 1, false);
    ASSERT_NE(camera->bounds, nullptr);
    EXPECT_EQ(camera->bounds->x, 18);
    EXPECT_EQ(camera->bounds->y, 28);
    EXPECT_EQ(camera->bounds->width, 16);
    EXPECT_EQ(camera->bounds->height, 8);
}

// The map covers [x, x + width) by [y, y + height): a point exactly on its
// right or bottom edge lies beside it, in the world and on the camera. Every
// value collides here, the empty 0 too, so a point taken for the first cell
// of the next row, or for a cell past the end, would be found solid.
TEST_F(TilemapCollisionTest, APointOnTheRightOrBottomEdgeIsBesideTheMap) {
    map->setPosition(10, 20);
    map->loadMap("0,0,0\n0,0,0", orbscene::makeSheet(4, 8, 8), 0, 0, OrbTilemap::OFF, 0, 1, 0);
    auto camera = core::make<orb::OrbCamera>(0, 0, 160, 120);
    // 24 x 16 pixels from (10, 20).
    const struct {
        double x, y;
        bool over;
    } cases[] = {
        {33.9, 24, true}, {34, 24, false}, {14, 35.9, true}, {14, 36, false}, {34, 36, false}, {33.9, 35.9, true},
    };
    for (const auto& c : cases) {
        auto world = OrbPoint::get(c.x, c.y);
        EXPECT_EQ(map->overlapsPoint(*world), c.over) << c.x << ", " << c.y;
        auto screen = OrbPoint::get(c.x, c.y);
        EXPECT_EQ(map->overlapsPoint(*screen, true, camera.get()), c.over) << c.x << ", " << c.y << " on the camera";
    }
}

}  // namespace orb_tilemap_collision_test
