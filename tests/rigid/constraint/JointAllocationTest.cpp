// Jointed scenes step without touching the heap once warm: every joint kind,
// stiff and soft, joints breaking (removed or kept, one while the
// allocations are counted), and the benchmark's chain, bridge and cloth at a
// smaller size. Warm means the process's record pools have held the scene
// once (a first run of it) and the new space has taken its room as its
// bodies joined: no step of the second run may allocate. The sanitizer's
// allocator reports every allocation, C and C++ alike, to a hook: builds
// without it skip the count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/FreshPhysics.h"
#include "support/SanitizerAllocations.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace joint_allocation_test {

using namespace testsupport::physics;

class JointAllocationTest : public testsupport::FreshPhysics {};

// The steps of 1/60 s of the second run before the counting starts, and the
// steps counted.
constexpr int32_t kWarmSteps = 30;
constexpr int32_t kCountedSteps = 570;

TEST_F(JointAllocationTest, WarmJointedScenesStepWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    struct Case {
        SceneDescription scene;
        // BREAK events expected while counting (the sampler's joints).
        bool breaks;
    };
    const Case cases[] = {
        {jointSampler(), true},
        {pivotChain(20), false},
        {plankBridge(10, 10), false},
        {softCloth(8, 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        rigid_impl::util::RI_Context::reset();
        {
            RigidScene first(c.scene);
            for (int32_t i = 0; i < kWarmSteps + kCountedSteps; ++i) first.step();
        }
        RigidScene scene(c.scene);
        for (int32_t i = 0; i < kWarmSteps; ++i) scene.step();
        const int64_t breaksBefore = scene.breakCount();
        EXPECT_EQ(testsupport::allocatingSteps([&scene] { scene.step(); }, kWarmSteps, kCountedSteps), "");
        if (c.breaks) {
            EXPECT_GT(scene.breakCount(), breaksBefore);
        }
    }
}

}  // namespace joint_allocation_test
