/*
 * Checks how orb objects are found to overlap and how they are pushed apart. The separation tests
 * give an object both a current and a previous position, because the difference is the motion of
 * the step, and that motion decides which side touches and how deep an overlap may be. A small
 * tile map records the pairs it hands on, so the argument order can be checked as well. The
 * overlap tests need no motion: they compare boxes, points and groups in the world, and then on
 * the screen of a camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/tile/OrbTilemap.h"
#include "orb/util/OrbPoint.h"
#include "support/orb/SpriteScene.h"

namespace orb_object_overlap_test {

using orb::OrbObject;
using orb::util::OrbPoint;

// An object of the given box that moved from (lastX, lastY) this step.
core::Ref<OrbObject> moved(double x, double y, double lastX, double lastY, double width = 10, double height = 10) {
    auto object = core::make<OrbObject>(x, y, width, height);
    // Construction sets last to the start position, so the earlier position has to be written
    // afterwards; otherwise the object would count as still.
    object->last->set(lastX, lastY);
    return object;
}

// The boxes span 0 to 10 and 8 to 18, so the overlap is 2 and each object gives way by 1. With
// equal mass and no elasticity the velocities 200 and 0 both become 100, which keeps their sum.
TEST(OrbObjectSeparateTest, TwoMovableObjectsShareTheOverlapAndExchangeMomentum) {
    auto a = moved(0, 0, -4, 0);
    auto b = moved(8, 0, 8, 0);
    a->velocity->set_x(200);
    EXPECT_TRUE(OrbObject::separateX(a.get(), b.get()));
    EXPECT_EQ(a->x, -1);
    EXPECT_EQ(b->x, 9);
    EXPECT_EQ(a->velocity->x, 100);
    EXPECT_EQ(b->velocity->x, 100);
    EXPECT_EQ(a->touching, OrbObject::RIGHT);
    EXPECT_EQ(b->touching, OrbObject::LEFT);
}

TEST(OrbObjectSeparateTest, AnImmovableObjectStaysAndTheOtherTakesTheWholeOverlap) {
    auto a = moved(0, 0, -4, 0);
    auto b = moved(8, 0, 8, 0);
    a->velocity->set_x(200);
    b->set_immovable(true);
    EXPECT_TRUE(OrbObject::separateX(a.get(), b.get()));
    // The full overlap of 2 falls on a, and its velocity is stopped because b cannot take up any
    // of it.
    EXPECT_EQ(a->x, -2);
    EXPECT_EQ(a->velocity->x, 0);
    EXPECT_EQ(b->x, 8);

    a->set_immovable(true);
    a->set_x(0);
    // The first separation left contact flags behind; they are cleared so that the last check sees
    // only what the refused call does.
    a->touching = b->touching = 0;
    EXPECT_FALSE(OrbObject::separate(a.get(), b.get()));
    EXPECT_EQ(a->touching | b->touching, 0);
}

// Each row gives the current and last x of two 10 wide boxes. In the second row the overlap is 9,
// but a moved 4 and the bias adds 4, so only 8 is accepted. In the fourth row b's swept box starts
// at 8 and a's ends at 10, so they meet and both are flagged, yet the overlap of the current boxes
// is 0 and nothing is separated.
TEST(OrbObjectSeparateTest, WhatIsNotSeparated) {
    const struct {
        const char* what;
        double ax, aLast, bx, bLast;
        int32_t bAllow;
        bool separated;
        int32_t aTouching, bTouching;
    } cases[] = {
        {"no relative motion", 0, 5, 5, 10, OrbObject::ANY, false, 0, 0},
        {"deeper than the motion and the bias", 0, -4, 1, 1, OrbObject::ANY, false, 0, 0},
        {"the other side refuses", 0, -4, 8, 8, OrbObject::RIGHT, false, 0, 0},
        {"both move, the edges just meet", 0, -4, 10, 8, OrbObject::ANY, false, OrbObject::RIGHT, OrbObject::LEFT},
        {"edges meet without such motion", 0, 0, 10, 10, OrbObject::ANY, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto a = moved(c.ax, 0, c.aLast, 0);
        auto b = moved(c.bx, 0, c.bLast, 0);
        // Contact would be on b's left side, so a mask holding only RIGHT rejects it before any
        // flag is set.
        b->allowCollisions = c.bAllow;
        EXPECT_EQ(OrbObject::separateX(a.get(), b.get()), c.separated);
        EXPECT_EQ(a->touching, c.aTouching);
        EXPECT_EQ(b->touching, c.bTouching);
        // The position must stay even in the row that sets touching flags.
        EXPECT_EQ(a->x, c.ax);
    }
    // An object against itself never moves.
    auto self = moved(0, 0, -4, 0);
    EXPECT_FALSE(OrbObject::separate(self.get(), self.get()));
}

// The platform moved 3 to the right during the step. A rider landing on top is lifted by the
// overlap of 2, from y 12 to 10, and carried from x 10 to 13. The carry needs an active, moving
// platform, a rider with collisonXDrag set and contact from above; the separation on y happens in
// each row regardless.
TEST(OrbObjectSeparateTest, ARiderGoesAlongWithTheMovingPlatformItLandsOn) {
    const struct {
        const char* what;
        bool active, moves, fromBelow, drag;
        double riderX;
    } cases[] = {
        {"lands on it", true, true, false, true, 13},
        {"no drag", true, true, false, false, 10},
        {"inactive platform", false, true, false, true, 10},
        {"platform that does not move", true, false, false, true, 10},
        {"hits it from below", true, true, true, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto platform = moved(0, 20, -3, 20, 100, 10);
        // An immovable platform leaves the whole y correction to the rider, which makes the
        // expected y exact.
        platform->set_immovable(true);
        platform->active = c.active;
        platform->set_moves(c.moves);
        // From below the rider rose from 32 to 28 into a platform whose bottom is at 30, so it is
        // pushed down by 2.
        auto rider = c.fromBelow ? moved(10, 28, 10, 32) : moved(10, 12, 10, 8);
        rider->collisonXDrag = c.drag;
        EXPECT_TRUE(OrbObject::separateY(rider.get(), platform.get()));
        EXPECT_EQ(rider->x, c.riderX);
        EXPECT_EQ(rider->y, c.fromBelow ? 30 : 10);
        EXPECT_EQ(rider->touching, c.fromBelow ? OrbObject::UP : OrbObject::DOWN);
    }
}

TEST(OrbObjectSeparateTest, ADiagonalContactIsResolvedOnXThenOnYWithTheCorrectedX) {
    auto a = moved(3, 3, 0, 0);
    auto wall = moved(10, 10, 10, 10);
    wall->set_immovable(true);
    a->velocity->set(10, 10);
    EXPECT_TRUE(OrbObject::separate(a.get(), wall.get()));
    // On x the box swept from the old y misses the wall; on y it hits.
    EXPECT_EQ(a->x, 3);
    // The box moved from y 0 to 3, so its bottom is at 13 and 3 deep in the wall, whose top is at
    // 10.
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(a->touching, OrbObject::DOWN);
}

// A tile map with one tile, which it hands to the callback when the object
// overlaps it.
class OneTileMap : public orb::tile::OrbTilemap {
public:
    core::Ref<OrbObject> tile = moved(8, 0, 8, 0);
    std::vector<std::pair<OrbObject*, OrbObject*>> calls;
    bool overlapsWithCallback(OrbObject* object, const TileCallback& callback, bool flip, OrbPoint*) override {
        // Only the current boxes are compared here, so a miss neither records a call nor runs the
        // callback.
        if (!object->overlaps(tile.get())) return false;
        // The tile comes first by default; flip puts the object first, so the callback gets the
        // pair in the order of the outer call.
        OrbObject* first = flip ? object : tile.get();
        OrbObject* second = flip ? tile.get() : object;
        calls.emplace_back(first, second);
        // Without a callback the overlap alone counts as a hit.
        return callback ? callback(first, second) : true;
    }
};

TEST(OrbObjectSeparateTest, ATileMapSeparatesTileByTileInTheArgumentOrder) {
    auto map = core::make<OneTileMap>();
    map->tile->set_immovable(true);
    auto a = moved(0, 0, -4, 0);
    EXPECT_TRUE(OrbObject::separateX(a.get(), map.get()));
    ASSERT_EQ(map->calls.size(), 1u);
    EXPECT_EQ(map->calls[0].first, a.get()) << "the map second: flipped";
    EXPECT_EQ(a->x, -2);

    // A fresh object is needed because the first call already moved a out of the tile, and the old
    // record is dropped so that the count starts at zero again.
    a = moved(0, 0, -4, 0);
    map->calls.clear();
    EXPECT_TRUE(OrbObject::separateX(map.get(), a.get()));
    ASSERT_EQ(map->calls.size(), 1u);
    EXPECT_EQ(map->calls[0].first, map->tile.get()) << "the map first: the tile first";
    EXPECT_EQ(a->x, -2);

    // A tile-map kind that is no tile map is refused.
    auto fake = moved(0, 0, 0, 0);
    // Only the kind is changed, not the class, so the cast to a tile map has to fail with an
    // error.
    fake->collisionType = orb::system::_OrbCollisionType::OrbCollisionType_Impl_::TILEMAP;
    EXPECT_THROW(OrbObject::separateX(fake.get(), a.get()), core::Error);
}

// Shared edges do not count. At x 9.5 the boxes overlap by 0.5, while a placed at -1 ends at 9 and
// misses. The same holds for points: x 0 lies on the edge and is outside, 0.5 is inside.
TEST(OrbObjectOverlapTest, BoxesOverlapStrictly) {
    auto a = core::make<OrbObject>(0, 0, 10, 10);
    auto b = core::make<OrbObject>(10, 0, 10, 10);
    EXPECT_FALSE(a->overlaps(b.get()));
    b->set_x(9.5);
    EXPECT_TRUE(a->overlaps(b.get()));
    EXPECT_FALSE(a->overlapsAt(-1, 0, b.get()));
    EXPECT_TRUE(a->overlapsAt(5, 5, b.get()));

    auto left = OrbPoint::get(0, 5), inside = OrbPoint::get(0.5, 5);
    EXPECT_FALSE(a->overlapsPoint(*left));
    EXPECT_TRUE(a->overlapsPoint(*inside));

    auto basic = core::make<orb::OrbBasic>();
    try {
        a->overlaps(basic.get());
        FAIL() << "an engine object that is no object";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid Cast");
    }
}

TEST(OrbObjectOverlapTest, GroupsAreWalkedUntilTheFirstOverlappingMemberAndOnlyOnce) {
    auto a = core::make<OrbObject>(0, 0, 10, 10);
    auto group = core::make<orb::group::OrbGroup>();
    EXPECT_FALSE(a->overlaps(group.get()));
    group->add(core::make<OrbObject>(50, 50, 10, 10));
    auto hit = core::make<OrbObject>(5, 5, 10, 10);
    group->add(hit);
    EXPECT_TRUE(a->overlaps(group.get()));
    // Placed at (45, 45) the box reaches the member at (50, 50) and no longer the one at (5, 5),
    // so the given place is applied to the members of the group.
    EXPECT_TRUE(a->overlapsAt(45, 45, group.get()));

    // A group that holds itself is walked once, not for ever.
    auto cyclic = core::make<orb::group::OrbGroup>();
    auto inner = core::make<orb::group::OrbGroup>();
    cyclic->add(inner);
    inner->add(cyclic);
    // This member misses, so the walk cannot end early on a hit and has to get past the cycle by
    // itself.
    inner->add(core::make<OrbObject>(100, 100, 1, 1));
    EXPECT_FALSE(a->overlaps(cyclic.get()));
    inner->add(core::make<OrbObject>(1, 1, 1, 1));
    EXPECT_TRUE(a->overlaps(cyclic.get()));
    // The two groups hold each other; emptying them takes the cycle apart.
    inner->clear();
    cyclic->clear();
}

TEST(OrbObjectOverlapTest, InScreenSpaceObjectsArePlacedOnTheCamera) {
    orbscene::EngineSetup engine;
    orb::OrbCamera& camera = *orb::OrbG::camera;
    camera.scroll->set(100, 0);
    auto a = core::make<OrbObject>(100, 0, 10, 10);  // on screen at 0
    auto b = core::make<OrbObject>(5, 0, 10, 10);    // fixed to the screen at 5
    b->scrollFactor->set(0, 0);
    EXPECT_FALSE(a->overlaps(b.get()));
    // In the world the boxes lie at 100 and 5 and miss. On screen a is at 100 - 100 = 0 and b
    // stays at 5, so they overlap.
    EXPECT_TRUE(a->overlaps(b.get(), true));
    EXPECT_TRUE(a->overlapsAt(500, 500, b.get(), true)) << "the place does not enter a screen test";

    // A screen point: the scroll is taken off, the scroll factor ignored.
    auto weak = OrbPoint::weak(105, 5);
    // The point becomes 105 - 100 = 5 on screen, inside a's span from 0 to 10.
    EXPECT_TRUE(a->overlapsPoint(*weak, true));
    EXPECT_TRUE(weak->_inPool) << "a weak point goes back to its pool";
    auto kept = OrbPoint::weak(105, 5);
    a->overlapsPoint(*kept);
    EXPECT_FALSE(kept->_inPool) << "a world test leaves it alone";
    // The world test did not return the point, so the test does it.
    kept->put();
}

}  // namespace orb_object_overlap_test
