/*
 * Pins the values and behaviour of the game's shared settings: what they hold at the start, what a
 * player id finds in the per-player tables, how active players are counted and what the helper
 * functions return. The settings are static, so a test that writes them would be seen by the next
 * one; the fixture resets them on both sides of each test. Random results are checked in two ways,
 * by their range over many draws and by replaying the platform's seeded source to get the exact
 * value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "orb/util/OrbPoint.h"
#include "platform/system/Random.h"
#include "rigid/callbacks/CbType.h"
#include "utilities/Globals.h"

namespace globals_test {

using utilities::Globals;

// The reset before a test gives it the start values whatever ran earlier in the process; the one
// after keeps its writes away from suites that do not use this fixture.
class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        // A fixed seed makes the draws the same in each run, so a range test cannot pass once and
        // fail the next time.
        platform::system::Random::seed(7);
    }
    void TearDown() override { Globals::resetForTests(); }
};

TEST_F(GlobalsTest, StartValues) {
    EXPECT_EQ(Globals::playerBaseSpeed, 150);
    // Doubles are compared exactly, without a tolerance. This holds while a start value is the
    // same literal; one reached by arithmetic could differ in its last bit.
    EXPECT_EQ(Globals::laserSpeedMultiplier, 3.25);
    EXPECT_EQ(Globals::invulnerabilityTimeout, 40);
    EXPECT_TRUE(Globals::hardcoreAI);
    EXPECT_FALSE(Globals::debugMoveOnShoot);
    EXPECT_EQ(Globals::powerupSpawnDelay, 500);
    EXPECT_EQ(Globals::powerupChanceToBeRandom, 0.1);
    EXPECT_EQ(Globals::reverseDuration, 600);
    EXPECT_EQ(Globals::gameSpeedMultiplierIncrement, 0.02);
    EXPECT_EQ(Globals::singlePlayerMaxSpeedMultiplier, 1.8);
    EXPECT_EQ(Globals::gameMinSpeedMultiplier, 0.6);
    EXPECT_EQ(Globals::gameMaxSpeedMultiplier, 2);
    EXPECT_EQ(Globals::singleplayerAICap, 20);
    EXPECT_FALSE(Globals::settingsValues.has_value());
    EXPECT_EQ(Globals::musicVolume, 0.7);

    // The braces refuse a narrowing conversion: a drop rate changed to a floating-point type would
    // stop this from compiling instead of being cut to a whole number.
    const int32_t weights[] = {Globals::hasteDropRate,   Globals::deathrayDropRate, Globals::rapidfireDropRate,
                               Globals::reverseDropRate, Globals::sniperDropRate,   Globals::tripleShotDropRate,
                               Globals::heartDropRate};
    EXPECT_EQ(std::vector<int32_t>(std::begin(weights), std::end(weights)),
              (std::vector<int32_t>{2, 1, 2, 1, 2, 2, 2}));
    // The defaults are members of their own beside the live rates, so a change to a start value
    // has to be made in both.
    EXPECT_EQ(Globals::deathrayDropRateDefault, 1);
    EXPECT_EQ(Globals::tripleShotDropRateDefault, 2);
}

TEST_F(GlobalsTest, PlayerTablesByIdAndEmptyPastTheEnd) {
    struct Row {
        std::string name;
        uint32_t color;
        double x, y, angle;
        std::string left, right, slide, shoot;
    };
    const Row rows[] = {
        {"EARL EARL THE EARLY EARL", 0xFF00C7FF, 0.2, 0.8, 0, "LEFT", "RIGHT", "DOWN", "UP"},
        {"DAVA ZODOZERU ZUV UDOR", 0xFFFFFF00, 0.8, 0.8, 180, "A", "D", "S", "W"},
        {"BARONESS BLANCHE THE BRUTEFORCE", 0xFFFF008B, 0.2, 0.2, 0, "F", "H", "G", "T"},
        {"DUKE DWAYNE THE DASTARDLY", 0xFF00FF00, 0.8, 0.2, 180, "J", "L", "K", "I"},
    };
    for (int32_t id = 0; id < 4; ++id) {
        const Row& row = rows[id];
        SCOPED_TRACE(id);
        EXPECT_EQ(Globals::playerNames[id], row.name);
        // These colours have their top bit set, so as a signed 32-bit number 0xFF00C7FF is
        // negative; the cast compares the bits as unsigned.
        EXPECT_EQ(static_cast<uint32_t>(Globals::lazerColors[id]), row.color);
        EXPECT_EQ(Globals::playerStartingPositionsProportional[id]->x, row.x);
        EXPECT_EQ(Globals::playerStartingPositionsProportional[id]->y, row.y);
        EXPECT_EQ(Globals::playerStartingAngles[id], row.angle);
        EXPECT_EQ(Globals::keyLeft[id], row.left);
        EXPECT_EQ(Globals::keyRight[id], row.right);
        EXPECT_EQ(Globals::keySlide[id], row.slide);
        EXPECT_EQ(Globals::keyShoot[id], row.shoot);
    }
    // The first id past the end, one below the start and one far beyond (1073741824). A read
    // outside a table gives the element type's empty value: an empty text, 0 or a null position.
    for (int32_t id : {4, -1, 1 << 30}) {
        EXPECT_EQ(Globals::playerNames[id], "");
        EXPECT_EQ(Globals::lazerColors[id], 0);
        EXPECT_EQ(Globals::playerStartingAngles[id], 0);
        EXPECT_EQ(Globals::keyShoot[id], "");
        EXPECT_FALSE(Globals::playerStartingPositionsProportional[id]);
    }
    EXPECT_EQ(Globals::singlePlayerStartingPositionsProportional->x, 0.2);
    EXPECT_EQ(Globals::singlePlayerStartingPositionsProportional->y, 0.5);
    EXPECT_EQ(Globals::keyQuit, "R");
    EXPECT_EQ(Globals::keyAccept, "ENTER");
}

TEST_F(GlobalsTest, ActivePlayersAndTheFragLimitDefault) {
    // The count is read again at each call, so the same lambda serves before and after players are
    // added. No players looks up index -1, three players look up index 2.
    auto fragDefault = [] { return Globals::fragLimitDefaults[Globals::getActivePlayerCount() - 1]; };
    EXPECT_EQ(Globals::getActivePlayerCount(), 0);
    EXPECT_EQ(fragDefault(), 0) << "index -1 lies outside the defaults";

    // Writing a slot past the end grows the table with false.
    EXPECT_TRUE(Globals::setupPlayerIsHuman.set(2, true));
    EXPECT_EQ(Globals::setupPlayerIsHuman.length(), 3);
    EXPECT_FALSE(Globals::setupPlayerIsHuman[1]);
    Globals::setupPlayerIsAI.set(0, true);
    Globals::setupPlayerIsAI.set(2, true);  // both flags count once
    Globals::setupPlayerIsAI.set(3, true);
    // Slots 0, 2 and 3 are taken and slot 1 is neither human nor AI, so the count is 3; adding up
    // the flags of both tables would give 4.
    EXPECT_EQ(Globals::getActivePlayerCount(), 3);
    EXPECT_EQ(fragDefault(), 15);
    // Slots past the player count are not counted.
    Globals::setupPlayerIsAI.set(5, true);
    EXPECT_EQ(Globals::getActivePlayerCount(), 3);
    // A table is not grown by a negative or a huge slot.
    EXPECT_FALSE(Globals::setupPlayerIsAI.set(-1, true));
    EXPECT_FALSE(Globals::setupPlayerIsAI.set(1 << 30, true));
    // Six comes from the write to slot 5; the two refused writes left the length alone.
    EXPECT_EQ(Globals::setupPlayerIsAI.length(), 6);
}

TEST_F(GlobalsTest, RandomRanges) {
    std::set<int32_t> ints;
    // Each starts at the far end of the range, so the first draw replaces both.
    double lowest = 1, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        // Called without arguments, the integer helper has only 0 to give.
        EXPECT_EQ(Globals::randomInt(), 0);
        ints.insert(Globals::randomInt(1, 5));
        const double f = Globals::randomFloat();
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
        const double g = Globals::randomFloat(-3, -1);
        EXPECT_GE(g, -3);
        EXPECT_LT(g, -1);
    }
    // The upper bound is left out: 5 never comes up, while 2000 draws are ample for 1 to 4 to
    // appear.
    EXPECT_EQ(ints, (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_GE(lowest, 0);
    EXPECT_LT(highest, 1);

    // One draw each, from the platform's source.
    platform::system::Random::seed(11);
    // Seeding with the same number again replays this draw, so a helper that drew twice, or used a
    // source of its own, would not match r.
    const double r = platform::system::Random::uniform();
    platform::system::Random::seed(11);
    EXPECT_EQ(Globals::randomFloat(2, 6), 2 + 4 * r);
    platform::system::Random::seed(11);
    // Rounding goes down, not towards zero, which matters below 0: r = 0.48 gives -10 + 9.6 =
    // -0.4, hence -1 and not 0. Truncation would make 0 come up twice as often as its neighbours.
    EXPECT_EQ(Globals::randomInt(-10, 10), static_cast<int32_t>(std::floor(-10 + 20 * r)));
}

TEST_F(GlobalsTest, FourCallbackTypesOfTheirOwnMadeInOrder) {
    const rigid::callbacks::CbType* types[] = {Globals::collisionTypeHorse.get(), Globals::collisionTypeLance.get(),
                                               Globals::collisionTypeLaser.get(), Globals::collisionTypePowerUp.get()};
    // Stops the test here on a null type, before the ids are read through these pointers.
    for (const auto* type : types) ASSERT_NE(type, nullptr);
    const int32_t first = types[0]->get_id();
    EXPECT_GE(first, 4) << "after the engine's built-in types";
    // Strictly rising ids show both that the four types differ and that they were made in the
    // order of the array.
    for (int i = 1; i < 4; ++i) EXPECT_GT(types[i]->get_id(), types[i - 1]->get_id());
    Globals::resetForTests();
    EXPECT_EQ(Globals::collisionTypeHorse.get(), types[0]) << "never replaced";
    EXPECT_EQ(Globals::collisionTypeHorse->get_id(), first);
}

TEST_F(GlobalsTest, Distance) {
    // The sides are 3 and 4, so the distance is exactly 5 and needs no tolerance. Swapping the
    // points only turns the signs of the differences.
    orb::util::OrbPoint a(1, 2), b(4, 6);
    EXPECT_EQ(Globals::getDistance(a, b), 5);
    EXPECT_EQ(Globals::getDistance(b, a), 5);
}

}  // namespace globals_test
