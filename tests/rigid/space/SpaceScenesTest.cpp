// The shared scenes run headless in our engine for 600 steps (ten seconds at
// 60 steps a second): what each must show at the end, and that the same
// scene stepped twice from a fresh state ends bit for bit the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/Record.h"
#include "core/Value.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/dynamics/Arbiter.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/FreshPhysics.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace space_scenes_test {

using namespace testsupport::physics;

class SpaceScenesTest : public testsupport::FreshPhysics {};

constexpr int kSteps = 600;

// Every body's pose is a finite number.
void expectFinite(const RigidScene& scene) {
    std::vector<Pose> poses(scene.description().bodies.size());
    scene.readPoses(poses);
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_TRUE(std::isfinite(poses[i].x) && std::isfinite(poses[i].y) && std::isfinite(poses[i].angle))
            << scene.description().name << " body " << i;
    }
}

TEST_F(SpaceScenesTest, ABoxRestsOnTheGround) {
    RigidScene scene(boxOnGround());
    for (int i = 0; i < kSteps; ++i) scene.step();
    const Pose box = scene.pose(1);
    EXPECT_NEAR(box.x, 0, 1e-6);
    // It rests on the ground, sunk no deeper than the contact slop.
    EXPECT_NEAR(box.y, 0.5, 0.05);
    EXPECT_NEAR(box.angle, 0, 1e-6);
    EXPECT_EQ(scene.bodiesAsleep(), 1);
}

// How far apart a joint's two anchors are, in units.
double anchorGap(const RigidScene& scene, const JointDescription& j) {
    double at[2][2];
    for (int k = 0; k < 2; ++k) {
        const Pose p = scene.pose(static_cast<size_t>(j.bodies[k]));
        const Point& a = j.anchors[k];
        at[k][0] = p.x + std::cos(p.angle) * a.x - std::sin(p.angle) * a.y;
        at[k][1] = p.y + std::sin(p.angle) * a.x + std::cos(p.angle) * a.y;
    }
    return std::hypot(at[1][0] - at[0][0], at[1][1] - at[0][1]);
}

// The jointed scenes built from their descriptions: the chain stays joined
// as it swings, the cloth's springs stretch but hold, and the sampler's
// three breaking joints break once each, the kept one staying in the space.
TEST_F(SpaceScenesTest, JointedScenesHoldAndBreakAsDescribed) {
    {
        RigidScene chain(pivotChain(100));
        for (int i = 0; i < kSteps; ++i) chain.step();
        expectFinite(chain);
        double widest = 0;
        for (const JointDescription& j : chain.description().joints) widest = std::max(widest, anchorGap(chain, j));
        EXPECT_LT(widest, 0.05);
        // It swung down from the horizontal.
        EXPECT_LT(chain.pose(100).y, -10);
    }
    {
        RigidScene cloth(softCloth(10, 10));
        for (int i = 0; i < kSteps; ++i) cloth.step();
        expectFinite(cloth);
        double longest = 0;
        for (const JointDescription& j : cloth.description().joints) longest = std::max(longest, anchorGap(cloth, j));
        EXPECT_GT(longest, 1.01);
        EXPECT_LT(longest, 1.5);
    }
    RigidScene sampler(jointSampler());
    for (int i = 0; i < kSteps; ++i) sampler.step();
    expectFinite(sampler);
    EXPECT_EQ(sampler.breakCount(), 3);
    const SceneDescription& d = sampler.description();
    for (size_t k = 0; k < d.joints.size(); ++k) {
        const JointDescription& j = d.joints[k];
        const bool breaks = j.breakUnderForce || j.breakUnderError;
        rigid::constraint::Constraint& joint = sampler.joint(k);
        // A broken joint leaves the space, or stays in it inactive.
        EXPECT_EQ(joint.get_space() != nullptr, !breaks || !j.removeOnBreak) << "joint " << k;
        if (joint.get_space()) {
            EXPECT_EQ(joint.get_active(), !breaks) << "joint " << k;
        }
    }
}

TEST_F(SpaceScenesTest, TheSpaceShowsItsActiveArbitersAsOneList) {
    RigidScene scene(boxOnGround());
    for (int i = 0; i < 30; ++i) scene.step();
    rigid::space::Space& space = scene.space();
    const core::Ref<rigid::dynamics::ArbiterList> arbiters = space.get_arbiters();
    ASSERT_TRUE(arbiters);
    EXPECT_EQ(arbiters->get_length(), 1);
    EXPECT_TRUE(arbiters->at(0));
    EXPECT_EQ(space.get_arbiters().get(), arbiters.get());
    space.clear();
    EXPECT_EQ(arbiters->get_length(), 0);
    EXPECT_EQ(space.get_arbiters().get(), arbiters.get());
}

TEST_F(SpaceScenesTest, APyramidOfTwentyRowsStandsForTenSeconds) {
    const SceneDescription d = pyramid(20);
    RigidScene scene(d);
    for (int i = 0; i < kSteps; ++i) scene.step();
    expectFinite(scene);
    std::vector<Pose> poses(d.bodies.size());
    scene.readPoses(poses);
    const Pose& top = poses[static_cast<size_t>(d.topBody)];
    EXPECT_NEAR(top.x, d.topRestX, 0.25);
    EXPECT_NEAR(top.y, d.topRestY, 0.5);
    EXPECT_NEAR(top.angle, 0, 0.1);
}

TEST_F(SpaceScenesTest, BallsStayInThePool) {
    const SceneDescription d = ballPool(300);
    RigidScene scene(d);
    for (int i = 0; i < kSteps; ++i) scene.step();
    expectFinite(scene);
    std::vector<Pose> poses(d.bodies.size());
    scene.readPoses(poses);
    for (size_t i = 3; i < poses.size(); ++i) {
        EXPECT_GT(poses[i].y, 0.3) << "ball " << i;
        EXPECT_LT(std::fabs(poses[i].x), 16.0) << "ball " << i;
    }
}

// The turning box is one body of four walls: what it holds stays inside it
// as it turns (in the box's frame, every body within its inner half width).
TEST_F(SpaceScenesTest, TheTumblerKeepsItsBodiesInsideAsItTurns) {
    const SceneDescription d = tumbler(120);
    RigidScene scene(d);
    ASSERT_EQ(scene.body(0).get_shapes()->get_length(), 4);
    std::vector<Pose> poses(d.bodies.size());
    for (int i = 0; i < kSteps; ++i) scene.step();
    expectFinite(scene);
    scene.readPoses(poses);
    const Pose& box = poses[0];
    EXPECT_NEAR(box.angle, d.bodies[0].angularVelocity * kSteps * d.timeStep, 1e-6);
    for (size_t i = 1; i < poses.size(); ++i) {
        const double dx = poses[i].x - box.x, dy = poses[i].y - box.y;
        const double c = std::cos(box.angle), s = std::sin(box.angle);
        EXPECT_LT(std::fabs(dx * c + dy * s), 16.0) << "body " << i;
        EXPECT_LT(std::fabs(-dx * s + dy * c), 16.0) << "body " << i;
    }
}

TEST_F(SpaceScenesTest, ABulletStopsAtAThinWall) {
    RigidScene scene(bulletThroughWall());
    for (int i = 0; i < kSteps; ++i) scene.step();
    const Pose bullet = scene.pose(1);
    // 10 units a step against a wall 0.2 thick: it must not come out behind.
    EXPECT_LT(bullet.x, 20.0);
    EXPECT_TRUE(std::isfinite(bullet.x));
}

TEST_F(SpaceScenesTest, CrossingSensorsBeginAndEndOnce) {
    for (double speed : {3.0, 300.0}) {
        const SceneDescription d = crossingSensors(speed);
        RigidScene scene(d);
        for (int i = 0; i < kSteps; ++i) scene.step();
        EXPECT_EQ(scene.beginCount(d.counted[0]), 1) << "speed " << speed;
        EXPECT_EQ(scene.endCount(d.counted[0]), 1) << "speed " << speed;
    }
}

TEST_F(SpaceScenesTest, ABodyAtRestSleepsWhenTheDelayHasPassed) {
    RigidScene scene(restingBody());
    // Added at stamp 0, woken for stamp 1: it may sleep once 1 + 60 < stamp.
    for (int i = 0; i < 61; ++i) scene.step();
    EXPECT_EQ(scene.bodiesAsleep(), 0);
    scene.step();
    EXPECT_EQ(scene.bodiesAsleep(), 1);
    EXPECT_EQ(scene.space().get_timeStamp(), 62);
}

TEST_F(SpaceScenesTest, ABoxFloatsInAFluid) {
    RigidScene scene(fluidBox());
    for (int i = 0; i < kSteps; ++i) scene.step();
    // Half as dense as the fluid: it bobs about half under the surface
    // (y = 0), less each time.
    EXPECT_NEAR(scene.pose(2).y, 0, 0.1);
    for (int i = 0; i < 2 * kSteps; ++i) scene.step();
    // Thirty seconds: the drag has stilled it there and it sleeps.
    EXPECT_NEAR(scene.pose(2).y, 0, 0.005);
    EXPECT_NEAR(scene.pose(2).angle, 0, 1e-3);
    EXPECT_EQ(scene.bodiesAsleep(), 1);
}

TEST_F(SpaceScenesTest, TheGamesArenaRunsAndCountsHits) {
    const SceneDescription d = sensorArena(4, 100);
    RigidScene scene(d);
    for (int i = 0; i < kSteps; ++i) scene.step();
    expectFinite(scene);
    EXPECT_GT(scene.beginCount(d.counted[1]), 0) << "shots hit horses";
}

// The arena scaled to the game's pixels is the arena the builder already
// makes in pixels: the same world (up to the rounding of the steering's
// sums in other units), the same hits, and poses read back in each
// description's units.
TEST_F(SpaceScenesTest, TheArenaInPixelsIsBuiltAsTheSameWorld) {
    const SceneDescription units = sensorArena(4, 100);
    const SceneDescription pixels = scaled(units, 10);
    RigidScene a(units);
    RigidScene b(pixels);
    for (int i = 0; i < 120; ++i) {
        a.step();
        b.step();
    }
    for (size_t i = 0; i < units.bodies.size(); ++i) {
        const rigid_impl::phys::RI_Body& inA = *a.body(i).ri_inner;
        const rigid_impl::phys::RI_Body& inB = *b.body(i).ri_inner;
        EXPECT_NEAR(inB.posx, inA.posx, 1e-6) << "body " << i;
        EXPECT_NEAR(inB.posy, inA.posy, 1e-6) << "body " << i;
        EXPECT_NEAR(b.pose(i).x, a.pose(i).x * 10, 1e-6) << "body " << i;
    }
    for (const CountedPair& pair : units.counted) EXPECT_EQ(a.beginCount(pair), b.beginCount(pair)) << pair.name;
}

// The same scene from a fresh state twice: bit-identical poses.
TEST_F(SpaceScenesTest, SteppingIsDeterministic) {
    for (const SceneDescription& d : {pyramid(12), ballPool(150), sensorArena(4, 50), fluidBox(), bulletThroughWall(),
                                      jointSampler(), plankBridge(10, 10), softCloth(10, 10)}) {
        uint64_t hashes[2];
        for (uint64_t& hash : hashes) {
            rigid_impl::util::RI_Context::reset();
            RigidScene scene(d);
            for (int i = 0; i < kSteps; ++i) scene.step();
            hash = scene.poseHash();
        }
        EXPECT_EQ(hashes[0], hashes[1]) << d.name;
    }
}

// The poses each scene ends in after 600 steps, recorded once. Faster code
// must end in the same bits: a change here is a change of behaviour and says
// why in its commit.
TEST_F(SpaceScenesTest, SteppingEndsInTheRecordedPoses) {
    struct Recorded {
        SceneDescription scene;
        uint64_t hash;
    };
    const std::vector<Recorded> table = {
        {pyramid(20), 0xf98961f7c01bb86d},         {ballPool(300), 0xbbb85a5295da837f},
        {sensorArena(4, 100), 0xb8343d101dbf6216}, {fluidBox(), 0x0c8ac5b955c57179},
        {bulletThroughWall(), 0xc74359ac135d9e95}, {crossingSensors(300), 0xbd51c9374a932b45},
        {boxOnGround(), 0xd05067460ea739c1},       {restingBody(), 0x81d23fd7003c2305},
        {jointSampler(), 0xe32c74b59bb52535},      {pivotChain(20), 0xec1dc3665a3c1f78},
    };
    for (const Recorded& r : table) {
        rigid_impl::util::RI_Context::reset();
        RigidScene scene(r.scene);
        for (int i = 0; i < kSteps; ++i) scene.step();
        EXPECT_EQ(scene.poseHash(), r.hash) << r.scene.name << std::hex << " ends in 0x" << scene.poseHash();
    }
}

// Without PRE listeners the narrow phase pre-steps each collision arbiter it
// renews; with one the world's pre-step does, after every pair is tested.
// Both orders end in the same bits: with a pure listener that matches no
// body (none is asked) and with one that matches every body and answers
// nothing (each is asked, and the contacts are cleaned up before it).
TEST_F(SpaceScenesTest, APreListenerThatAnswersNothingLeavesTheSteppingUnchanged) {
    using rigid::callbacks::CbType;
    using rigid::callbacks::InteractionType;
    struct Case {
        const char* listener;
        bool matchesAll;
    };
    const std::vector<SceneDescription> scenes = {pyramid(20), ballPool(300), fluidBox(), bulletThroughWall(),
                                                  boxOnGround()};
    const std::vector<Case> cases = {{"none matches", false}, {"every body matches", true}};
    for (const SceneDescription& d : scenes) {
        rigid_impl::util::RI_Context::reset();
        uint64_t unheard = 0;
        {
            RigidScene scene(d);
            for (int i = 0; i < kSteps; ++i) scene.step();
            unheard = scene.poseHash();
        }
        for (const Case& c : cases) {
            rigid_impl::util::RI_Context::reset();
            RigidScene scene(d);
            int asked = 0;
            auto answersNothing = core::make<core::Function>([&asked](std::span<const core::Value>) {
                ++asked;
                return core::Value();
            });
            const core::Ref<CbType> type = c.matchesAll ? CbType::get_ANY_BODY() : core::make<CbType>();
            auto pre = core::make<rigid::callbacks::PreListener>(InteractionType::get_ANY(), core::Value(type),
                                                                 core::Value(type), answersNothing, 0, true);
            scene.space().get_listeners()->push(pre);
            for (int i = 0; i < kSteps; ++i) scene.step();
            EXPECT_EQ(scene.poseHash(), unheard) << d.name << ", " << c.listener;
            EXPECT_EQ(asked > 0, c.matchesAll) << d.name << ", " << c.listener;
        }
    }
}

}  // namespace space_scenes_test
