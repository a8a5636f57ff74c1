/*
 * Checks the quad tree behind the engine's overlap and collide queries. A query builds a tree over
 * the world bounds, adds one or two sets of objects, compares those that meet in its nodes, asks
 * the process callback about each overlapping pair and reports accepted pairs to the notify
 * callback. Nodes and list entries come from shared free lists and go back afterwards, even when a
 * query throws. The bounds and divisions are global and must be set before a query, which the
 * fixture does.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbList.h"
#include "orb/system/OrbQuadTree.h"
#include "orb/util/OrbRect.h"

namespace orb_quad_tree_test {

using orb::OrbBasic;
using orb::OrbG;
using orb::OrbObject;
using orb::system::OrbList;
using orb::system::OrbQuadTree;

using Pairs = std::vector<std::pair<OrbBasic*, OrbBasic*>>;

// The registry's world as a 640 x 360 game's reset leaves it.
class OrbQuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 640 x 360 view with a margin of 10 on every side.
        OrbG::worldBounds->set(-10, -10, 660, 380);
        OrbG::worldDivisions = 6;
    }

    // An object that did not move this step.
    core::Ref<OrbObject> still(double x, double y, double size = 10) {
        auto object = core::make<OrbObject>(x, y, size, size);
        // With last equal to the position, the area the object swept is just its own box, so
        // overlaps depend on where it stands.
        object->last->set(x, y);
        return object;
    }

    // Runs a query and answers the pairs notify heard.
    Pairs query(OrbBasic* first, OrbBasic* second = nullptr, OrbG::ProcessCallback process = nullptr) {
        Pairs pairs;
        // The pairs are the return value, so the query's own answer goes into result, where a test
        // can check it after the call.
        result = OrbG::overlap(
            first, second, [&](OrbBasic* a, OrbBasic* b) { pairs.emplace_back(a, b); }, std::move(process));
        return pairs;
    }

    // True when the last query accepted at least one pair.
    bool result = false;
};

TEST_F(OrbQuadTreeTest, TheSmallestNodeFollowsTheWorldBoundsAndTheDivisions) {
    // The smallest size is (width + height) / (2 * divisions), rounded down: 1040 / 12 gives 86
    // and 200 / 6 gives 33. Divisions below 1 count as 1, hence 520 for both 0 and -4. For the 4 x
    // 4 world 8 / 12 rounds down to 0 and is raised to 1.
    const struct {
        double width, height;
        int32_t divisions, min;
    } cases[] = {
        {660, 380, 6, 86},
        {640, 360, 6, 83},
        {660, 380, 1, 520},
        {100, 100, 3, 33},
        // No division, or a world too small to divide, still stops at a unit.
        {660, 380, 0, 520},
        {660, 380, -4, 520},
        {4, 4, 6, 1},
    };
    for (const auto& c : cases) {
        // recycle() works out the smallest size when it sets up a root, so the divisions must be
        // in place before it is called.
        OrbQuadTree::divisions = c.divisions;
        auto tree = OrbQuadTree::recycle(0, 0, c.width, c.height);
        EXPECT_EQ(OrbQuadTree::_min, c.min) << c.width << " x " << c.height << " / " << c.divisions;
        tree->destroy();
    }
}

TEST_F(OrbQuadTreeTest, ASetAgainstItselfComparesEachPairOnceEarlierObjectFirst) {
    auto group = core::make<orb::group::OrbGroup>();
    std::vector<core::Ref<OrbObject>> objects;
    // Boxes of size 10 placed at most 6 apart, so each of them overlaps all the others.
    for (int i = 0; i < 4; ++i) objects.push_back(still(100 + i * 2, 100 + i));
    for (const auto& o : objects) group->add(o);
    int compared = 0;
    const Pairs pairs = query(group.get(), group.get(), [&](OrbBasic*, OrbBasic*) {
        ++compared;
        return true;
    });
    EXPECT_TRUE(result);
    // Four objects give 4 * 3 / 2 = 6 pairs; comparing each pair in both orders would give 12.
    EXPECT_EQ(compared, 6);
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[0], (std::pair<OrbBasic*, OrbBasic*>{objects[0].get(), objects[1].get()}));
    EXPECT_EQ(pairs[5], (std::pair<OrbBasic*, OrbBasic*>{objects[2].get(), objects[3].get()}));
}

TEST_F(OrbQuadTreeTest, TwoSetsCompareEveryObjectOfTheFirstWithEveryObjectOfTheSecond) {
    auto a = core::make<orb::group::OrbGroup>(), b = core::make<orb::group::OrbGroup>();
    auto a1 = still(100, 100), a2 = still(300, 300);
    auto b1 = still(105, 105), b2 = still(500, 100), b3 = still(295, 295);
    a->add(a1), a->add(a2);
    b->add(b1), b->add(b2), b->add(b3);
    const Pairs pairs = query(a.get(), b.get());
    // a1 spans 100 to 110 and meets b1 from 105; a2 spans 300 to 310 and meets b3, which ends at
    // 305. b2 overlaps nothing.
    EXPECT_EQ(pairs, (Pairs{{a1.get(), b1.get()}, {a2.get(), b3.get()}}));

    // An empty set finds nothing and calls nothing.
    auto empty = core::make<orb::group::OrbGroup>();
    EXPECT_TRUE(query(empty.get(), b.get()).empty());
    EXPECT_FALSE(result);
    EXPECT_TRUE(query(a.get(), empty.get()).empty());
    EXPECT_FALSE(result);
}

TEST_F(OrbQuadTreeTest, WhatIsLeftOutAndWhatProcessDecides) {
    auto group = core::make<orb::group::OrbGroup>();
    auto placed = still(100, 100), refusing = still(102, 102), gone = still(104, 104);
    // All four boxes overlap, but each of the others is ruled out: one allows no collisions, one
    // does not exist, and one sits in a group that does not exist. That leaves placed without a
    // partner.
    refusing->allowCollisions = 0;
    gone->exists = false;
    auto hidden = core::make<orb::group::OrbGroup>();
    hidden->add(still(101, 101));
    hidden->exists = false;
    group->add(placed), group->add(refusing), group->add(gone), group->add(hidden);
    EXPECT_TRUE(query(group.get()).empty());
    EXPECT_FALSE(result);

    auto partner = still(103, 103);
    group->add(partner);
    // Process has the last word: when it refuses, notify hears nothing and the query answers
    // false.
    EXPECT_EQ(query(group.get(), nullptr, [](OrbBasic*, OrbBasic*) { return false; }).size(), 0u);
    EXPECT_FALSE(result) << "a refused pair is not processed";
    EXPECT_EQ(query(group.get()).size(), 1u);
    EXPECT_TRUE(result);
}

TEST_F(OrbQuadTreeTest, ObjectsArePlacedByTheirBoxesButComparedByWhatTheySwept) {
    // One far up-left, one far down-right; the second swept all the way over
    // from the first's corner, yet no node lists both.
    auto first = still(0, 0);
    auto second = still(600, 300);
    // Compared by swept area the two would meet, since the second's path starts on the first. They
    // never get that far, because objects are put into nodes by their current boxes.
    second->last->set(0, 0);
    EXPECT_TRUE(query(first.get(), second.get()).empty());

    // A box as large as the world sits in the root's list and meets them all.
    auto world = still(-10, -10, 700);
    auto group = core::make<orb::group::OrbGroup>();
    group->add(first), group->add(world);
    // The one pair is world with second; first still shares no node with second.
    EXPECT_EQ(query(group.get(), second.get()).size(), 1u);
}

TEST_F(OrbQuadTreeTest, RepeatedQueriesTakeEveryNodeFromTheFreeLists) {
    auto group = core::make<orb::group::OrbGroup>();
    // Multiplying and taking the remainder scatters the boxes over the world in the same way on
    // each run, which makes the tree divide.
    for (int i = 0; i < 50; ++i) group->add(still((i * 37) % 630, (i * 53) % 350));
    query(group.get());
    // All nodes and list entries are back in the free lists once a query ends, so these counts
    // show how many were ever needed. If the same query leaves them unchanged, it made no new
    // ones.
    const int32_t trees = OrbQuadTree::_NUM_CACHED_QUAD_TREES, lists = OrbList::_NUM_CACHED_ORB_LIST;
    EXPECT_GT(trees, 1);
    EXPECT_GT(lists, 50);
    const OrbQuadTree* firstFree = OrbQuadTree::_cachedTreesHead.get();
    query(group.get());
    EXPECT_EQ(OrbQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(OrbList::_NUM_CACHED_ORB_LIST, lists);
    EXPECT_EQ(OrbQuadTree::_cachedTreesHead.get(), firstFree) << "the same root comes back";

    OrbQuadTree::clearCache();
    OrbList::clearCache();
    EXPECT_EQ(OrbQuadTree::_NUM_CACHED_QUAD_TREES, 0);
    EXPECT_FALSE(OrbList::_cachedListsHead);
}

// The groups contain each other, so adding members without a guard would never end. Exactly one
// pair shows that the two objects were added once each.
TEST_F(OrbQuadTreeTest, AGroupThatHoldsItselfIsAddedOnce) {
    auto outer = core::make<orb::group::OrbGroup>(), inner = core::make<orb::group::OrbGroup>();
    outer->add(inner);
    inner->add(outer);
    inner->add(still(100, 100));
    inner->add(still(101, 101));
    EXPECT_EQ(query(outer.get()).size(), 1u);
    // Each group holds the other; emptying them breaks that circle of references so that both can
    // be freed.
    inner->clear();
    outer->clear();
}

TEST_F(OrbQuadTreeTest, MembersThatAreNoObjectsAreRefused) {
    auto group = core::make<orb::group::OrbGroup>();
    // A plain OrbBasic has no box to place, so adding it to the tree fails with a cast error.
    group->add(core::make<OrbBasic>());
    const int32_t trees = OrbQuadTree::_NUM_CACHED_QUAD_TREES;
    try {
        query(group.get());
        FAIL();
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid Cast");
    }
    EXPECT_GE(OrbQuadTree::_NUM_CACHED_QUAD_TREES, trees) << "the tree went back all the same";
}

TEST_F(OrbQuadTreeTest, ACallbackCannotStartAnotherQuery) {
    auto a = still(100, 100), b = still(102, 102);
    // The inner query throws inside the outer one's callback, and the error passes out through the
    // outer query, which must clean up on its way.
    EXPECT_THROW(OrbG::overlap(a.get(), b.get(), [&](OrbBasic*, OrbBasic*) { OrbG::overlap(a.get(), b.get()); }),
                 core::Error);
    // The refused query left everything as it was: the next one runs.
    EXPECT_TRUE(OrbG::overlap(a.get(), b.get()));
}

TEST_F(OrbQuadTreeTest, CollidePushesOverlappingObjectsApartAndReportsThosePairs) {
    auto mover = core::make<OrbObject>(0, 0, 10, 10);
    // The mover came 4 pixels from the left and now spans 0 to 10, so it reaches 2 into the wall
    // that begins at 8. The wall cannot be moved, so the mover takes the whole correction and ends
    // at -2, touching on its right.
    mover->last->set(-4, 0);
    mover->velocity->set_x(200);
    auto wall = still(8, 0);
    wall->set_immovable(true);
    auto far = still(300, 0);
    auto walls = core::make<orb::group::OrbGroup>();
    walls->add(wall), walls->add(far);
    Pairs heard;
    EXPECT_TRUE(OrbG::collide(mover.get(), walls.get(), [&](OrbBasic* a, OrbBasic* b) { heard.emplace_back(a, b); }));
    EXPECT_EQ(heard, (Pairs{{mover.get(), wall.get()}}));
    EXPECT_EQ(mover->x, -2);
    EXPECT_EQ(mover->touching, OrbObject::RIGHT);

    // Touching boxes that did not move into each other are not reported.
    heard.clear();
    // The boxes overlap by one pixel, but neither has moved, so there is no movement to undo and
    // collide answers false.
    EXPECT_FALSE(OrbG::collide(still(0, 50).get(), still(9, 50).get()));
}

}  // namespace orb_quad_tree_test
