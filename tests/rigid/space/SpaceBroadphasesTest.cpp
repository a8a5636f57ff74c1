// Every shared scene run with each broadphase, the two worlds side by side:
// the tree and the sweep along x must find the same interactions at every
// step and lead to the same BEGIN and END counts and the same sleepers.
//
// The solver visits the arbiters in the order the broadphase found them, and
// that order differs between the two broadphases, so in a pile (a pyramid, a
// pool of balls) the poses part after the first step that solves several
// touching pairs in another order. The arena solves nothing, but its fast
// shots are swept in the continuous pass against several shapes in one step,
// each sweep starting where the last left the shot, so its poses part in the
// last bits too. From then on they are two different, equally valid runs.
// Scenes whose outcome does not depend on that order must end bit for bit
// alike; for the others the interactions are compared step by step until the
// poses part.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "rigid/phys/Body.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/FreshPhysics.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace space_broadphases_test {

using namespace testsupport::physics;

class SpaceBroadphasesTest : public testsupport::FreshPhysics {};

// The active, awake interactions by body indices and kind.
std::set<std::tuple<size_t, size_t, int>> interactions(const RigidScene& scene) {
    const size_t n = scene.description().bodies.size();
    std::unordered_map<const rigid_impl::phys::RI_Body*, size_t> index;
    for (size_t i = 0; i < n; ++i) index[scene.body(i).ri_inner.get()] = i;
    std::set<std::tuple<size_t, size_t, int>> out;
    for (size_t i = 0; i < n; ++i) {
        for (auto* node = scene.body(i).ri_inner->arbiters->head; node; node = node->next) {
            const rigid_impl::dynamics::RI_Arbiter* a = node->elt.get();
            if (!a->active || a->sleeping) continue;
            const size_t x = index.at(a->b1), y = index.at(a->b2);
            out.emplace(std::min(x, y), std::max(x, y), a->type);
        }
    }
    return out;
}

struct SceneCase {
    SceneDescription scene;
    // The outcome does not depend on the order in which pairs are solved.
    bool exact;
};

TEST_F(SpaceBroadphasesTest, EverySceneRunsAlikeWithEitherBroadphase) {
    const std::vector<SceneCase> cases = {
        {boxOnGround(), true},        {bulletThroughWall(), true}, {crossingSensors(3), true},
        {crossingSensors(300), true}, {restingBody(), true},       {fluidBox(), true},
        {pyramid(12), false},         {ballPool(150), false},      {sensorArena(4, 50), false},
    };
    for (const SceneCase& c : cases) {
        const SceneDescription& d = c.scene;
        RigidScene tree(d, 10, 10, 10, rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
        RigidScene sweep(d, 10, 10, 10, rigid::space::Broadphase::get_SWEEP_AND_PRUNE());
        ASSERT_EQ(sweep.space().get_broadphase().get(), rigid::space::Broadphase::get_SWEEP_AND_PRUNE().get());
        int parted = -1;
        for (int i = 0; i < 600; ++i) {
            tree.step();
            sweep.step();
            if (parted >= 0) continue;
            ASSERT_EQ(interactions(tree), interactions(sweep)) << d.name << " step " << i;
            EXPECT_EQ(tree.bodiesAsleep(), sweep.bodiesAsleep()) << d.name << " step " << i;
            if (tree.poseHash() != sweep.poseHash()) parted = i;
        }
        if (c.exact) {
            EXPECT_EQ(parted, -1) << d.name << ": the poses parted";
        }
        EXPECT_EQ(tree.bodiesAsleep(), sweep.bodiesAsleep()) << d.name;
        for (const CountedPair& pair : d.counted) {
            EXPECT_EQ(tree.beginCount(pair), sweep.beginCount(pair)) << d.name << " " << pair.name;
            EXPECT_EQ(tree.endCount(pair), sweep.endCount(pair)) << d.name << " " << pair.name;
        }
    }
}

}  // namespace space_broadphases_test
