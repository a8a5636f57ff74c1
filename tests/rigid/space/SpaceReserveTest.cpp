// A world told ahead how many bodies it will hold at once takes them, and
// steps with them, without touching the heap, as a match's hit boxes come
// into its world: shots fired, boxes of a knight that comes back. Without
// the room the same joining grows the broadphase's arrays. The sanitizer's
// allocator reports every allocation to a hook: builds without it skip the
// count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Reservations.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/FilledRooms.h"
#include "support/FreshPhysics.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"

namespace space_reserve_test {

using rigid::geom::Vec2;
using rigid::phys::Body;

class SpaceReserveTest : public testsupport::FreshPhysics {};

// How the bodies of a case move: kinematic sensors at rest (they fall
// asleep), kinematic sensors gliding (awake for good, so on the world's
// list of awake kinematic bodies as well as on its lists of bodies and of
// kinematic bodies: three lists at once), or dynamic boxes.
enum class Boxes { kResting, kGliding, kDynamic };

// Kinematic sensor boxes in a row, overlapping, made outside any world;
// dynamic boxes in a row, apart.
std::vector<core::Ref<Body>> sensorBoxes(int32_t count, Boxes kind = Boxes::kResting) {
    const bool dynamic = kind == Boxes::kDynamic;
    std::vector<core::Ref<Body>> boxes;
    for (int32_t i = 0; i < count; ++i) {
        auto body =
            core::make<Body>(dynamic ? rigid::phys::BodyType::get_DYNAMIC() : rigid::phys::BodyType::get_KINEMATIC(),
                             Vec2::weak(i * (dynamic ? 20.0 : 7.0), 0));
        auto box = core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(10, 4));
        if (!dynamic) {
            box->set_filter(core::make<rigid::dynamics::InteractionFilter>(2, -3));
            box->set_sensorEnabled(true);
        }
        body->get_shapes()->add(box);
        if (kind == Boxes::kGliding) body->set_velocity(Vec2::weak(0, 1));
        boxes.push_back(body);
    }
    return boxes;
}

TEST_F(SpaceReserveTest, BodiesJoinAReservedWorldWithoutAllocating) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    constexpr int32_t kFirst = 8;
    constexpr int32_t kJoining = 200;
    const struct {
        const char* name;
        int32_t reserved;
        bool allocates;
    } cases[] = {
        {"room for all", kFirst + kJoining, false},
        {"room for the first only", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
        std::vector<core::Ref<Body>> first = sensorBoxes(kFirst);
        std::vector<core::Ref<Body>> joining = sensorBoxes(kJoining);
        for (const core::Ref<Body>& body : first) body->set_space(space);
        space->step(1.0 / 60);
        space->reserve(c.reserved);
        const int64_t before = testsupport::allocationsSoFar();
        for (const core::Ref<Body>& body : joining) {
            body->set_space(space);
            space->step(1.0 / 60);
        }
        EXPECT_EQ(testsupport::allocationsSoFar() - before > 0, c.allocates);
        space->clear();
    }
}

// Each kind of record that the room takes, noted in the ledger of room made
// ahead, holds no more than its count while the joined bodies step on,
// whatever the blocks' own slack: a count per body one too small fails here
// (gliding kinematic bodies are on all three of the world's lists of bodies
// at once). `elsewhere` bodies of another world hold records meanwhile: the
// room is made beyond them.
void checkRecordsOnceJoined(Boxes kind, int32_t elsewhere = 0) {
    constexpr int32_t kFirst = 8;
    constexpr int32_t kJoining = 200;
    auto other = core::make<rigid::space::Space>(Vec2::weak(0, 0));
    std::vector<core::Ref<Body>> others = sensorBoxes(elsewhere, kind);
    for (const core::Ref<Body>& body : others) body->set_space(other);
    other->step(1.0 / 60);
    auto space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
    std::vector<core::Ref<Body>> first = sensorBoxes(kFirst, kind);
    std::vector<core::Ref<Body>> joining = sensorBoxes(kJoining, kind);
    for (const core::Ref<Body>& body : first) body->set_space(space);
    space->step(1.0 / 60);
    core::Reservations::startAfresh();
    space->reserve(kFirst + kJoining);
    for (const core::Ref<Body>& body : joining) {
        body->set_space(space);
        space->step(1.0 / 60);
    }
    // Long enough for the bodies to fall asleep and move lists.
    for (int32_t i = 0; i < 120; ++i) space->step(1.0 / 60);
    EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
    // What every joining body takes, whatever its kind, is counted exactly:
    // a count one too large fails too.
    testsupport::expectFilled({{"physics body components"},
                               {"physics shape list nodes"},
                               {"physics tree nodes"},
                               {"physics bounding boxes"}});
    space->clear();
    other->clear();
}

TEST_F(SpaceReserveTest, KinematicSensorsJoiningTakeNoMoreRecordsThanCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    checkRecordsOnceJoined(Boxes::kResting);
}

TEST_F(SpaceReserveTest, GlidingKinematicSensorsJoiningTakeNoMoreRecordsThanCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    checkRecordsOnceJoined(Boxes::kGliding);
}

TEST_F(SpaceReserveTest, DynamicBodiesJoiningTakeNoMoreRecordsThanCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    checkRecordsOnceJoined(Boxes::kDynamic);
}

TEST_F(SpaceReserveTest, TheRoomIsMadeBeyondTheRecordsOfAnotherWorld) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    checkRecordsOnceJoined(Boxes::kResting, 300);
}

// Bodies still to join that are made only after the reserve (a hit box
// built again on a new body) find room for their body records, beyond the
// records alive then: a count one too large or too small fails.
TEST_F(SpaceReserveTest, BodiesMadeAfterTheReserveFillTheRoomForBodies) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    constexpr int32_t kFirst = 8;
    constexpr int32_t kJoining = 40;
    auto space = core::make<rigid::space::Space>(Vec2::weak(0, 0));
    std::vector<core::Ref<Body>> first = sensorBoxes(kFirst);
    for (const core::Ref<Body>& body : first) body->set_space(space);
    space->step(1.0 / 60);
    core::Reservations::startAfresh();
    space->reserve(kFirst + kJoining);
    std::vector<core::Ref<Body>> joining = sensorBoxes(kJoining);
    for (const core::Ref<Body>& body : joining) body->set_space(space);
    space->step(1.0 / 60);
    testsupport::expectFilled({{"physics bodies"}});
    space->clear();
}

}  // namespace space_reserve_test
