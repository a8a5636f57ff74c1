/*
 * Drives an object along lists of nodes and checks which node it heads for, when it completes and
 * how it stops. A path registers itself with a shared static manager; each step lets the manager
 * set the object's velocity and then lets the object move by it. The fixture fixes the frame time
 * and empties the manager afterwards. Several tests read the path's node index directly, because
 * that is where progress along the list shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/plugin/PathManager.h"
#include "orb/util/OrbPath.h"
#include "orb/util/OrbPoint.h"

namespace orb_path_test {

using orb::OrbG;
using orb::OrbObject;
using orb::util::OrbPath;
using orb::util::OrbPoint;

// Takes the nodes from the point pool through OrbPoint::get, so each call builds a separate list
// that a path can hand back to the pool when destroyed.
std::vector<core::Ref<OrbPoint>> points(std::initializer_list<std::pair<double, double>> list) {
    std::vector<core::Ref<OrbPoint>> result;
    for (auto [x, y] : list) result.push_back(OrbPoint::get(x, y));
    return result;
}

class OrbPathTest : public ::testing::Test {
protected:
    // A fixed frame time makes distances predictable: at speed 100 one step covers 1.6 pixels, at
    // 300 it covers 4.8.
    void SetUp() override { OrbG::elapsed = 0.016; }
    void TearDown() override {
        // The manager is static and outlives the test. Clearing it here, before the fixture's
        // object is released, keeps a path left running by one test from being updated in the
        // next.
        OrbPath::manager->clear();
        OrbG::elapsed = 0;
    }
    // One update step: the manager, then the object's motion.
    void step() {
        // The path must go first: it sets the velocity that the object's update then applies in
        // the same step.
        OrbPath::manager->update();
        object->update();
    }
    // The node index the path approaches after each of `count` reached
    // nodes, stepping until each is reached.
    std::vector<int32_t> visits(OrbPath& path, int count) {
        std::vector<int32_t> seen;
        int32_t last = path._nodeIndex;
        // The cap of 2000 steps ends the loop if the path gets stuck; the list is then too short
        // and the comparison fails. The starting node is not recorded, since only changes of the
        // index count.
        for (int i = 0; i < 2000 && static_cast<int>(seen.size()) < count; ++i) {
            step();
            if (path._nodeIndex != last) seen.push_back(last = path._nodeIndex);
        }
        return seen;
    }

    // The object is 10 by 10, so its centre starts at (5, 5). This is why many nodes have
    // coordinates ending in 5: centring puts x at the node's x minus 5.
    core::Ref<OrbObject> object = core::make<OrbObject>(0, 0, 10, 10);
    int completions = 0;
};

TEST_F(OrbPathTest, AOneWayPathVisitsEachNodeAndStopsOnTheLast) {
    auto path = core::make<OrbPath>(object.get(), points({{105, 5}, {105, 55}, {5, 55}}), 200);
    path->onComplete = [this](OrbPath*) { ++completions; };
    EXPECT_TRUE(object->immovable);
    EXPECT_TRUE(path->_inManager);
    step();
    // From the centre (5, 5) to (105, 5) is straight to the right, so the whole speed goes into x,
    // and the path's angle for that direction is 90.
    EXPECT_EQ(object->velocity->x, 200) << "aims its centre at the first node";
    EXPECT_EQ(path->angle, 90);
    // The route is 100 + 50 + 100 = 250 pixels at 3.2 per step, about 80 steps, so 500 leaves
    // ample room and still ends a stuck run.
    for (int i = 0; i < 500 && !path->finished; ++i) step();
    EXPECT_TRUE(path->finished);
    EXPECT_EQ(completions, 1);
    // The last node is (5, 55), and taking off half the size gives exactly (0, 50). An object
    // merely stopped near the node would miss these exact values.
    EXPECT_EQ(object->x, 0);
    EXPECT_EQ(object->y, 50) << "put onto the last node";
    EXPECT_EQ(object->velocity->x, 0);
    EXPECT_EQ(object->velocity->y, 0);
    EXPECT_FALSE(path->_inManager);
    EXPECT_TRUE(OrbPath::manager->_paths.empty());
}

TEST_F(OrbPathTest, OnTheLastNodeTheHorizontalRuleStillTurnsTheObject) {
    // The only node lies on the object's centre, so the first step reaches it. With no distance to
    // the right left, the horizontal rule picks -90, and the final argument makes the object turn
    // too.
    auto path = core::make<OrbPath>(object.get(), points({{5, 5}}), 100, OrbPath::FORWARD, true);
    double angleBeforeCancel = 0;
    path->onComplete = [&](OrbPath*) { angleBeforeCancel = path->angle; };
    step();
    EXPECT_TRUE(path->finished);
    EXPECT_EQ(path->angle, -90);
    EXPECT_EQ(object->angle, -90);
    EXPECT_EQ(object->velocity->x, 0) << "then the cancel stopped it";
}

TEST_F(OrbPathTest, LoopsAndBackAndForth) {
    const auto nodes = {std::pair{5.0, 5.0}, std::pair{25.0, 5.0}, std::pair{45.0, 5.0}};
    auto loop = core::make<OrbPath>(object.get(), points(nodes), 300, OrbPath::LOOP_FORWARD);
    loop->onComplete = [this](OrbPath*) { ++completions; };
    EXPECT_EQ(visits(*loop, 6), (std::vector<int32_t>{1, 2, 0, 1, 2, 0}));
    // A forward loop completes each time it leaves the last node for node 0, which happens twice
    // in these six changes.
    EXPECT_EQ(completions, 2);
    // Without the cancel this path would go on steering the same object against the next one.
    loop->cancel();

    object->set_x(0);
    completions = 0;
    auto yoyo = core::make<OrbPath>(object.get(), points(nodes), 300, OrbPath::YOYO);
    yoyo->onComplete = [this](OrbPath*) { ++completions; };
    EXPECT_EQ(visits(*yoyo, 6), (std::vector<int32_t>{1, 2, 1, 0, 1, 2}));
    // Back and forth, each turn completes: one at node 2 and one at node 0.
    EXPECT_EQ(completions, 2);
}

// The node index stays at 0 with a single node, so visits() would record nothing; the completions
// are counted directly instead, one for each of the four steps.
TEST_F(OrbPathTest, ASingleNodeLoopCompletesAtEveryUpdateOnceReached) {
    for (int32_t mode : {OrbPath::LOOP_FORWARD, OrbPath::YOYO}) {
        completions = 0;
        object->setPosition(0, 0);
        object->set_moves(false);  // kept on the node it stands on
        auto path = core::make<OrbPath>(object.get(), points({{5, 5}}), 100, mode);
        path->onComplete = [this](OrbPath*) { ++completions; };
        for (int i = 0; i < 4; ++i) step();
        EXPECT_EQ(completions, 4) << mode;
        EXPECT_EQ(object->x, 0);
        path->cancel();
    }
}

TEST_F(OrbPathTest, BackwardModesStartAtTheLastNode) {
    // The mode is a set of flags, so the starting end must be picked correctly even when BACKWARD
    // is combined with another flag.
    for (int32_t mode : {OrbPath::BACKWARD, OrbPath::LOOP_BACKWARD, OrbPath::BACKWARD | OrbPath::HORIZONTAL_ONLY}) {
        auto path = core::make<OrbPath>(object.get(), points({{0, 0}, {10, 0}, {20, 0}}), 100, mode);
        EXPECT_EQ(path->_nodeIndex, 2) << mode;
        EXPECT_EQ(path->_inc, -1) << mode;
        path->cancel();
    }
}

TEST_F(OrbPathTest, ANodeIsReachedWithinTheDistanceOfOneStep) {
    // Speed 100 and steps of 0.016: 1.6 pixels.
    for (auto [distance, reached] : {std::pair{1.5, true}, std::pair{1.6, false}}) {
        object->setPosition(0, 0);
        auto path = core::make<OrbPath>(object.get(), points({{distance, 0}, {100, 0}}), 100);
        // Without centring, the distance is measured from the object's corner at (0, 0), so the
        // node's x is the distance itself.
        path->autoCenter = false;
        // Updating only the path keeps the object from moving before the check. The comparison is
        // strict: 1.5 is below 1.6 and counts as reached, while 1.6 does not.
        path->update();
        EXPECT_EQ(path->_nodeIndex, reached ? 1 : 0) << distance;
        path->cancel();
    }
}

TEST_F(OrbPathTest, WithoutSpeedNothingMoves) {
    auto path = core::make<OrbPath>(object.get(), points({{50, 50}}), 0);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(object->x, 0);
    EXPECT_FALSE(path->finished);
    // A path can be started again with new nodes. The negative speed loses its sign, so direction
    // comes from the mode and not from the speed.
    path->start(object.get(), points({{1, 1}}), -50);
    EXPECT_EQ(path->speed, 50) << "speeds count by their size";
    path->cancel();
}

TEST_F(OrbPathTest, HorizontalOnlyLeavesTheVerticalAlone) {
    object->velocity->set_y(7);
    auto path = core::make<OrbPath>(object.get(), points({{50, 300}, {0, 300}}), 100, OrbPath::HORIZONTAL_ONLY);
    for (int i = 0; i < 100 && !path->finished; ++i) {
        path->update();
        EXPECT_EQ(object->y, 0);
        if (!path->finished) {
            // Checked only while the path runs, because finishing sets the whole velocity to zero,
            // the vertical part included.
            EXPECT_EQ(object->velocity->y, 7) << "until the end stops the object";
        }
        EXPECT_TRUE(path->angle == 90 || path->angle == -90);
        // Moves x by hand, since a full object update would also apply the vertical speed of 7 and
        // break the check that y stays 0.
        object->set_x(object->x + object->velocity->x * OrbG::elapsed);
    }
    path->cancel();
}

TEST_F(OrbPathTest, AnEmptyListLeavesThePathInactive) {
    auto path = core::make<OrbPath>(object.get(), std::vector<core::Ref<OrbPoint>>{}, 100);
    EXPECT_FALSE(path->active);
    // Being inactive does not take a path out of the manager; it stays registered until cancelled.
    EXPECT_TRUE(path->_inManager);
    path->cancel();
}

TEST_F(OrbPathTest, SetNodePutsTheObjectOntoANodeHeldToTheList) {
    auto path = core::make<OrbPath>(object.get(), points({{5, 5}, {25, 5}, {45, 5}}), 100);
    path->onComplete = [this](OrbPath*) { ++completions; };
    path->setNode(99);
    // Index 99 is held to the last node, 2, whose x of 45 less half the width gives 40. Landing
    // there counts as completing.
    EXPECT_EQ(object->x, 40);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(path->finished);
    path->update();
    EXPECT_EQ(completions, 2) << "reached again at distance 0";
    EXPECT_FALSE(path->_inManager);
}

TEST_F(OrbPathTest, ResetOnlyPutsAutoCenterBack) {
    auto path = core::make<OrbPath>(object.get(), points({{5, 5}}), 100);
    path->autoCenter = false;
    path->speed = 3;
    path->reset();
    EXPECT_TRUE(path->autoCenter);
    EXPECT_EQ(path->speed, 3);
    path->cancel();
}

TEST_F(OrbPathTest, EditingTheNodeList) {
    auto owned = core::make<OrbPath>();
    OrbPath& path = *owned;
    // Index 1 inserts between the first two nodes, a negative index adds nothing, and 99 appends,
    // leaving 1, 2, 3, 4.
    path.add(1, 1).add(3, 3).addAt(2, 2, 1).addAt(9, 9, -1).addAt(4, 4, 99);
    auto shared = OrbPoint::get(5, 5);
    // With true the list keeps the very point passed in; without it a copy goes in. Later edits to
    // the shared point therefore reach only the first of these nodes.
    path.addPoint(shared.get(), true).addPoint(shared.get()).addPointAt(shared.get(), 0);
    std::vector<double> xs;
    for (const auto& node : path.nodes) xs.push_back(node->x);
    EXPECT_EQ(xs, (std::vector<double>{5, 1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(path.nodes[5].get(), shared.get());
    EXPECT_NE(path.nodes[6].get(), shared.get());
    EXPECT_EQ(path.remove(shared.get()).get(), shared.get());
    // Removal goes by identity, so the copies with equal coordinates do not match and nothing is
    // returned.
    EXPECT_FALSE(path.remove(shared.get()));
    // The results fit -1 taking the last node, -99 being held to the front and 99 to the end,
    // which leaves 1, 2, 3.
    EXPECT_EQ(path.removeAt(-1)->x, 5);
    EXPECT_EQ(path.removeAt(-99)->x, 5);
    EXPECT_EQ(path.removeAt(99)->x, 4);
    EXPECT_EQ(path.head()->x, 1);
    EXPECT_EQ(path.tail()->x, 3);

    // Keeps one node referenced so that its pool flag can still be read after destroy has emptied
    // the list.
    core::Ref<OrbPoint> node = path.nodes[0];
    path.destroy();
    EXPECT_TRUE(path.nodes.empty());
    EXPECT_TRUE(node->_inPool) << "the nodes go back to the point pool";
    EXPECT_FALSE(path.head());
    EXPECT_FALSE(path.removeAt(0));
}

TEST_F(OrbPathTest, APathWhoseObjectWasDestroyedCancelsItself) {
    auto path = core::make<OrbPath>(object.get(), points({{100, 100}}), 100);
    step();
    object->destroy();
    OrbPath::manager->update();
    EXPECT_TRUE(path->finished);
    EXPECT_FALSE(path->_inManager);
    path->setNode(0);  // nothing to put anywhere
}

}  // namespace orb_path_test
