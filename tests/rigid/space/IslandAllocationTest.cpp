// Islands fall asleep without touching the heap: the island pass's arrays,
// its islands and their member lists take their room as bodies and
// constraints join, so a fresh world whose islands sleep one after another
// allocates nothing in its steps once its first contacts are made. The
// sanitizer's allocator reports every allocation to a hook: builds without
// it skip the count.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/FreshPhysics.h"
#include "support/SanitizerAllocations.h"
#include "support/physics/RigidScene.h"
#include "support/physics/SceneDescription.h"

namespace island_allocation_test {

using namespace testsupport::physics;

class IslandAllocationTest : public testsupport::FreshPhysics {};

// The steps of 1/60 s before the counting starts, and the steps counted.
constexpr int32_t kWarmSteps = 30;
constexpr int32_t kCountedSteps = 570;

TEST_F(IslandAllocationTest, IslandsFallAsleepWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    for (const SceneDescription& d : {pyramid(10), ballPool(100)}) {
        SCOPED_TRACE(d.name);
        rigid_impl::util::RI_Context::reset();
        RigidScene scene(d);
        for (int32_t i = 0; i < kWarmSteps; ++i) scene.step();
        EXPECT_EQ(testsupport::allocatingSteps([&scene] { scene.step(); }, kWarmSteps, kCountedSteps), "");
        EXPECT_GT(scene.bodiesAsleep(), 0) << "islands fell asleep";
    }
}

// A world made after another as crowded, as a program makes its arena again
// for each match: ragdolls piling up join their islands through contacts
// and joints, fall asleep and are woken by those landing on them, and the
// pile's pairs outgrow any room the new world takes as its shapes join. The
// first world leaves the process warm; the second steps without allocating
// once its first contacts are made.
TEST_F(IslandAllocationTest, AWorldMadeAgainStepsWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    const SceneDescription d = ragdolls(20);
    {
        RigidScene first(d);
        for (int32_t i = 0; i < kWarmSteps + kCountedSteps; ++i) first.step();
    }
    RigidScene again(d);
    for (int32_t i = 0; i < kWarmSteps; ++i) again.step();
    EXPECT_EQ(testsupport::allocatingSteps([&again] { again.step(); }, kWarmSteps, kCountedSteps), "");
    EXPECT_GT(again.bodiesAsleep(), 0) << "islands fell asleep";
}

}  // namespace island_allocation_test
