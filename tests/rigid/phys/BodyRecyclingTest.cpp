// Bodies made, put in a world, taken out and dropped again and again, as a
// game makes a pick-up's hit box: once warm this allocates nothing, since the
// records of a dropped body and its shape (their public objects, lists,
// views, filters, materials, user data and the box's vertex array) serve the
// next ones once nothing holds them. A pooled arbiter holds the two shapes of
// its last pair until it serves another pair (its public arbiter still names
// them), so a dropped shape's records come back only then. A recycled record
// must start as a new one: the same ids, the same events and the same steps
// as bodies that were never dropped. And what the program still holds is
// never handed to anyone else.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionCallback.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/SanitizerAllocations.h"

namespace body_recycling_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;

class BodyRecyclingTest : public testsupport::FreshPhysics {};

// What a run of drop cycles shows: per cycle the ids and first reads of the
// two bodies made, then the sensor's BEGIN events, then the bits of the
// pile's poses; how many distinct public bodies, user-data records and box
// arrays it used; and the allocations of each cycle.
struct Outcome {
    std::string log;
    size_t distinctBodies = 0;
    size_t distinctUserData = 0;
    size_t distinctArrays = 0;
    std::vector<int64_t> allocations;
};

constexpr int32_t kStepsPerCycle = 40;
// The cycles' places repeat after this many, so that later cycles meet no
// more than earlier ones (a world's arrays and callback sets grow at a new
// peak of contacts or sensed pairs).
constexpr int32_t kPlaces = 5;
// Two rounds of places warm up, a third is counted. The pool of sensor
// arbiters is last in, first out: the arbiters of a dropped body serve the
// pairs of the cycle after next and keep its shapes till then. In the first
// round, which fills the pools and the world's room, each cycle senses no
// fewer pairs than the one before, so they are all taken again. The second
// round starts with fewer pairs than the first ended with, and the arbiters
// left at the bottom of the pool keep older hit boxes until a cycle with as
// many pairs comes: the most shapes held at once, which later rounds repeat.
constexpr int32_t kWarmUpCycles = 2 * kPlaces;
constexpr int32_t kCycles = kWarmUpCycles + kPlaces;

// A ground and a pile of six boxes; each cycle puts in a kinematic sensor box
// made as the game's hit boxes are (tagged, filtered, with user data) and a
// solid box that falls on the pile, steps, then takes both out and drops
// them, or keeps them (`keepDropped`: every body is then a new record).
Outcome runDropCycles(bool keepDropped) {
    // Room made before counting: the events (cycle, two ids, step) and the
    // ids and reads of each cycle.
    std::vector<int32_t> events;
    events.reserve(4 * 64 * kCycles);
    std::vector<int32_t> made;
    made.reserve(8 * kCycles);
    std::vector<core::Ref<core::Object>> kept;
    std::set<const void*> bodies, userData, arrays;
    Outcome outcome;

    auto space = core::make<rigid::space::Space>(Vec2::weak(0, 600));
    auto solidBox = [](double width, double height, const core::Ref<BodyType>& type, double x, double y) {
        auto body = core::make<Body>(type, Vec2::weak(x, y));
        body->get_shapes()->add(core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(width, height)));
        return body;
    };
    std::vector<core::Ref<Body>> pile{solidBox(400, 20, BodyType::get_STATIC(), 200, 300)};
    for (int32_t i = 0; i < 6; ++i)
        pile.push_back(solidBox(20, 20, BodyType::get_DYNAMIC(), 160 + 22 * (i % 3) + 3 * (i / 3), 280 - 22 * (i / 3)));
    for (const auto& body : pile) body->set_space(space);

    auto hitType = core::make<rigid::callbacks::CbType>();
    int32_t cycle = 0;
    auto sensed = rigid::callbacks::handlerOf<rigid::callbacks::InteractionCallback>(
        [&](const core::Ref<rigid::callbacks::InteractionCallback>& cb) {
            events.insert(events.end(),
                          {cycle, cb->get_int1()->get_id(), cb->get_int2()->get_id(), space->get_timeStamp()});
        });
    space->get_listeners()->push(core::make<rigid::callbacks::InteractionListener>(
        rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(), core::Value(hitType),
        core::Value(rigid::callbacks::CbType::get_ANY_BODY()), sensed));
    auto parent = core::make<core::Record>();

    for (cycle = 0; cycle < kCycles; ++cycle) {
        const int64_t before = testsupport::allocationsSoFar();
        const int32_t place = cycle % kPlaces;
        // The hit box, step for step as the game builds it.
        auto corners = rigid::shape::Polygon::box(60, 40);
        auto hit = core::make<Body>(BodyType::get_KINEMATIC(), Vec2::weak(150 + 9 * place, 262));
        hit->get_shapes()->add(core::make<rigid::shape::Polygon>(corners));
        hit->setShapeMaterials(core::make<rigid::phys::Material>(0, 1, 2, 1, 0.001));
        hit->get_cbTypes()->add(hitType);
        auto shape = hit->get_shapes()->at(0);
        shape->set_filter(core::make<rigid::dynamics::InteractionFilter>(2, -3));
        shape->set_sensorEnabled(true);
        hit->set_space(space);
        made.insert(made.end(), {hit->get_id(), shape->get_id(), static_cast<int32_t>(hit->get_userData()->size()),
                                 hit->get_cbTypes()->get_length()});
        hit->get_userData()->set("parent", core::Value(parent));
        hit->get_position()->setxy(152 + 9 * place, 262);
        hit->set_rotation(0.1 * place);
        auto falling = solidBox(16, 16, BodyType::get_DYNAMIC(), 170 + 7 * place, 150);
        falling->set_space(space);
        made.insert(made.end(),
                    {falling->get_id(), falling->get_shapes()->at(0)->get_id(),
                     static_cast<int32_t>(falling->get_userData()->size()), falling->get_cbTypes()->get_length()});
        bodies.insert({hit.get(), falling.get()});
        userData.insert({hit->get_userData().get(), falling->get_userData().get()});
        arrays.insert(corners.get());

        for (int32_t i = 0; i < kStepsPerCycle; ++i) space->step(1.0 / 60);

        hit->get_userData()->set("parent", core::Value());
        hit->set_space(nullptr);
        falling->set_space(nullptr);
        if (keepDropped) {
            kept.emplace_back(hit);
            kept.emplace_back(falling);
            kept.emplace_back(corners);
        }
        shape = nullptr;
        corners = nullptr;
        hit = nullptr;
        falling = nullptr;
        outcome.allocations.push_back(testsupport::allocationsSoFar() - before);
    }

    for (size_t i = 0; i < made.size(); i += 4)
        outcome.log += "made " + std::to_string(made[i]) + "/" + std::to_string(made[i + 1]) + " data " +
                       std::to_string(made[i + 2]) + " types " + std::to_string(made[i + 3]) + "\n";
    for (size_t i = 0; i < events.size(); i += 4)
        outcome.log += "cycle " + std::to_string(events[i]) + ": " + std::to_string(events[i + 1]) + " senses " +
                       std::to_string(events[i + 2]) + " at " + std::to_string(events[i + 3]) + "\n";
    for (const auto& body : pile)
        for (double v : {body->get_position()->get_x(), body->get_position()->get_y(), body->get_rotation()})
            outcome.log += std::to_string(std::bit_cast<uint64_t>(v)) + " ";
    outcome.distinctBodies = bodies.size();
    outcome.distinctUserData = userData.size();
    outcome.distinctArrays = arrays.size();
    space->clear();
    return outcome;
}

TEST_F(BodyRecyclingTest, RecycledBodiesStepAsNewOnes) {
    const Outcome fresh = runDropCycles(true);
    rigid_impl::util::RI_Context::reset();
    const Outcome recycled = runDropCycles(false);
    EXPECT_EQ(recycled.log, fresh.log);
    // The sensor saw the pile, and the bodies kept were new every cycle
    // while the dropped ones were used again.
    EXPECT_NE(fresh.log.find("senses"), std::string::npos);
    EXPECT_EQ(fresh.distinctBodies, 2u * kCycles);
    EXPECT_EQ(fresh.distinctUserData, 2u * kCycles);
    EXPECT_EQ(fresh.distinctArrays, size_t{kCycles});
    EXPECT_LT(recycled.distinctBodies, fresh.distinctBodies);
    EXPECT_LT(recycled.distinctUserData, fresh.distinctUserData);
    EXPECT_LT(recycled.distinctArrays, fresh.distinctArrays);
}

TEST_F(BodyRecyclingTest, WarmDropCyclesAllocateNothing) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    const Outcome outcome = runDropCycles(false);
    const std::vector<int64_t> warm(outcome.allocations.begin() + kWarmUpCycles, outcome.allocations.end());
    EXPECT_EQ(warm, std::vector<int64_t>(kCycles - kWarmUpCycles, 0));
}

// Cycles of sensor boxes over a row of six, made at once, stepped and
// dropped together, one letter a box: 'a' and 'b' are hit boxes of two tags
// with user data, 'p' a plain box. A drop takes the last user of a tag's
// callback set out, with the set's pairs and its boxes' sensed pairs. The
// allocations of each cycle.
std::vector<int64_t> runTaggedCycles(const std::vector<std::string>& cycles) {
    auto space = core::make<rigid::space::Space>(Vec2::weak(0, 600));
    std::vector<core::Ref<Body>> row;
    for (int32_t i = 0; i < 6; ++i) {
        auto box = core::make<Body>(BodyType::get_STATIC(), Vec2::weak(160 + 22 * i, 280));
        box->get_shapes()->add(core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(20, 20)));
        box->set_space(space);
        row.push_back(box);
    }
    const core::Ref<rigid::callbacks::CbType> tags[] = {core::make<rigid::callbacks::CbType>(),
                                                        core::make<rigid::callbacks::CbType>()};
    int64_t sensed = 0;
    auto count = rigid::callbacks::handlerOf<rigid::callbacks::InteractionCallback>(
        [&](const core::Ref<rigid::callbacks::InteractionCallback>&) { ++sensed; });
    for (const auto& tag : tags)
        space->get_listeners()->push(core::make<rigid::callbacks::InteractionListener>(
            rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(), core::Value(tag),
            core::Value(rigid::callbacks::CbType::get_ANY_BODY()), count));
    auto parent = core::make<core::Record>();
    std::vector<core::Ref<Body>> boxes;
    boxes.reserve(8);
    std::vector<int64_t> allocations;
    for (const std::string& cycle : cycles) {
        const int64_t before = testsupport::allocationsSoFar();
        for (size_t i = 0; i < cycle.size(); ++i) {
            auto box = core::make<Body>(BodyType::get_KINEMATIC(), Vec2::weak(170 + 20 * static_cast<double>(i), 270));
            box->get_shapes()->add(core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(30, 30)));
            box->get_shapes()->at(0)->set_sensorEnabled(true);
            if (cycle[i] != 'p') {
                box->get_cbTypes()->add(tags[cycle[i] == 'a' ? 0 : 1]);
                box->get_userData()->set("parent", core::Value(parent));
            }
            box->set_space(space);
            boxes.push_back(box);
        }
        for (int32_t i = 0; i < 4; ++i) space->step(1.0 / 60);
        for (const auto& box : boxes) box->set_space(nullptr);
        boxes.clear();
        allocations.push_back(testsupport::allocationsSoFar() - before);
    }
    EXPECT_GT(sensed, 0);
    space->clear();
    return allocations;
}

// Once warm, the tagged boxes climb past their first peak (more at once, of
// both tags at once) as a match's do now and then: the pools of user data
// and callback sets grew ahead of it. The plain boxes first take the world's
// room for more boxes than the climb needs.
TEST_F(BodyRecyclingTest, AClimbPastTheWarmPeakAllocatesNothing) {
    if (!testsupport::countingAllocations())
        GTEST_SKIP() << "allocations are counted in AddressSanitizer builds (the tests' CI)";
    const std::vector<std::string> warm{"pppppp", "aaa", "bbb", "aaa", "bbb"};
    const std::vector<std::string> climb{"aabb", "aaab", "bbba", "ppabab"};
    std::vector<std::string> cycles = warm;
    cycles.insert(cycles.end(), climb.begin(), climb.end());
    const std::vector<int64_t> allocations = runTaggedCycles(cycles);
    EXPECT_EQ(std::vector<int64_t>(allocations.begin() + static_cast<ptrdiff_t>(warm.size()), allocations.end()),
              std::vector<int64_t>(climb.size(), 0));
}

TEST_F(BodyRecyclingTest, WhatTheProgramStillHoldsIsNeverHandedOn) {
    auto body = core::make<Body>();
    auto data = body->get_userData();
    data->set("name", core::Value(std::string("kept")));
    core::WeakRef<core::Record> watched;
    {
        auto other = core::make<Body>();
        watched = other->get_userData();
    }
    body = nullptr;
    EXPECT_TRUE(watched.expired());
    auto next = core::make<Body>();
    EXPECT_NE(next->get_userData(), data);
    EXPECT_EQ(next->get_userData()->size(), 0u);
    EXPECT_EQ(data->get("name").asString(), "kept");

    auto corners = rigid::shape::Polygon::box(4, 2);
    core::WeakRef<core::Array> dropped = rigid::shape::Polygon::box(6, 6);
    auto another = rigid::shape::Polygon::box(8, 8);
    EXPECT_NE(another, corners);
    ASSERT_EQ(corners->length(), 4);
    EXPECT_EQ(corners->get(2).as<Vec2>()->get_x(), 2);
    EXPECT_EQ(corners->get(2).as<Vec2>()->get_y(), 1);
    // A dropped array watched through a weak handle is let go, not lent.
    EXPECT_TRUE(dropped.expired());
}

}  // namespace body_recycling_test
