/*
 * Checks a seeded integer generator and the helpers built on it: ranges, exclusions, picks,
 * shuffles and colours. The generator's state is one static integer, and the fixture sets it to 1
 * before each test so that draws repeat exactly. Several tests read that state afterwards to prove
 * that a call drew nothing. Others check that this generator and the platform's keep separate
 * sequences even though one call seeds both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "core/Error.h"
#include "core/Object.h"
#include "orb/util/OrbRandom.h"
#include "platform/system/Random.h"

namespace orb_random_test {

using orb::util::OrbRandom;

class OrbRandomTest : public ::testing::Test {
protected:
    void SetUp() override { OrbRandom::set_globalSeed(1); }
};

TEST_F(OrbRandomTest, SequenceFromSeedOneWrapsLikeThirtyTwoBitIntegers) {
    // The second draw shows the wrapped product (the exact one gives 182605794).
    EXPECT_EQ(OrbRandom::int_(), 48271);
    // 48271 * 48271 = 2330089441 overflows a signed 32-bit integer. Keeping the low 31 bits takes
    // off 2147483648 and leaves 182605793, one less than the remainder by 2147483647.
    EXPECT_EQ(OrbRandom::int_(), 182605793);
    EXPECT_EQ(OrbRandom::int_(), 1291342511);
    OrbRandom::set_globalSeed(1);
    EXPECT_EQ(OrbRandom::float_(), 48271 / 2147483647.0);
    // generate() moves the same state on as int_(), so it yields the second value of the sequence.
    EXPECT_EQ(OrbRandom::generate(), 182605793);
}

TEST_F(OrbRandomTest, StateThatMapsToZeroDoesNotStick) {
    // Times 48271, this state has 31 low bits that are all ones, which is 2147483647 and leaves
    // remainder 0.
    OrbRandom::_internalSeed = 1622613393;
    EXPECT_EQ(OrbRandom::int_(), 0);
    // From 0 the generator starts over as from seed 1 instead of staying at 0.
    EXPECT_EQ(OrbRandom::int_(), 48271);
    EXPECT_EQ(OrbRandom::int_(), 182605793);
}

TEST_F(OrbRandomTest, Seeding) {
    // Seeds below 1 are raised to 1, and the return value is the seed really used, not the one
    // passed in.
    for (int32_t seed : {0, -5}) {
        EXPECT_EQ(OrbRandom::set_globalSeed(seed), 1);
        EXPECT_EQ(OrbRandom::globalSeed, 1);
        EXPECT_EQ(OrbRandom::_internalSeed, 1);
    }
    int32_t seed = OrbRandom::resetGlobalSeed();
    EXPECT_GE(seed, 1);
    EXPECT_EQ(OrbRandom::globalSeed, seed);
    EXPECT_EQ(OrbRandom::_internalSeed, seed);
}

// What one seed gives: the platform's draws, this generator's draws, and the
// seed an engine reset draws after them.
struct SeededDraws {
    std::vector<double> platform;
    std::vector<int32_t> engine;
    int32_t engineSeed = 0;
    int32_t seedAfterReset = 0;
    bool operator==(const SeededDraws&) const = default;
};

// Seeds everything once, takes 20 pairs of draws and ends with an engine reset, so comparing two
// results covers both generators and the source of reset seeds. It leaves the engine on the seed
// drawn by that reset.
SeededDraws drawsFrom(uint64_t seed) {
    SeededDraws d;
    d.engineSeed = OrbRandom::seedAll(seed);
    // Interleaved, as the game draws: neither generator moves the other.
    for (int i = 0; i < 20; ++i) {
        d.platform.push_back(platform::system::Random::uniform());
        d.engine.push_back(OrbRandom::int_());
    }
    d.seedAfterReset = OrbRandom::resetGlobalSeed();
    return d;
}

TEST_F(OrbRandomTest, OneSeedSetsEveryGenerator) {
    const SeededDraws first = drawsFrom(0x5EED);
    // Draws in between leave nothing behind once the same seed is given again.
    for (int i = 0; i < 7; ++i) {
        platform::system::Random::uniform();
        OrbRandom::int_();
    }
    EXPECT_EQ(drawsFrom(0x5EED), first);
    // Holds because the second drawsFrom also ended with a reset, which must have drawn the same
    // seed as the first.
    EXPECT_EQ(OrbRandom::globalSeed, first.seedAfterReset);
    EXPECT_GE(first.engineSeed, 1);

    // An engine reset takes its seed elsewhere: the platform's draws go on
    // as the seed set them.
    OrbRandom::seedAll(0x5EED);
    // Resetting must not use up a platform draw, or the next line would see the second value
    // instead of the first.
    OrbRandom::resetGlobalSeed();
    EXPECT_EQ(platform::system::Random::uniform(), first.platform[0]);
    // Seeding the platform alone gives the same stream as seedAll with that seed.
    platform::system::Random::seed(0x5EED);
    EXPECT_EQ(platform::system::Random::uniform(), first.platform[0]);

    const SeededDraws other = drawsFrom(0x5EEE);
    EXPECT_NE(other.platform, first.platform);
    EXPECT_NE(other.engine, first.engine);
    EXPECT_NE(other.seedAfterReset, first.seedAfterReset);
}

TEST_F(OrbRandomTest, IntRanged) {
    std::vector<int32_t> excluded{5};
    // With equal bounds there is nothing to choose, so 5 is returned although it is excluded.
    EXPECT_EQ(OrbRandom::intRanged(5, 5, &excluded), 5);
    EXPECT_EQ(OrbRandom::_internalSeed, 1) << "equal bounds draw nothing";

    // Reversed bounds give the same draws; both bounds can come out.
    std::vector<int32_t> forward, backward;
    for (int i = 0; i < 200; ++i) forward.push_back(OrbRandom::intRanged(1, 6));
    OrbRandom::set_globalSeed(1);
    for (int i = 0; i < 200; ++i) backward.push_back(OrbRandom::intRanged(6, 1));
    EXPECT_EQ(forward, backward);
    std::set<int32_t> seen(forward.begin(), forward.end());
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));

    // The first draw from seed 1 over the whole range: floor(48271/(2^31-1) * 2^31).
    OrbRandom::set_globalSeed(1);
    EXPECT_EQ(OrbRandom::intRanged(), 48271);
    for (int i = 0; i < 1000; ++i) EXPECT_GE(OrbRandom::intRanged(), 0);
}

TEST_F(OrbRandomTest, ExcludedValuesAreDrawnAgainButNeverForEver) {
    std::vector<int32_t> excluded{1, 2, 4, 5};
    // Only 3 is left in 1 to 5, so each call draws until it gets it.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(OrbRandom::intRanged(1, 5, &excluded), 3);
    std::vector<int32_t> all{3, 1, 2, 2, 5, 4};
    // The list covers the whole range, unsorted and with 2 twice. Drawing again could not end, so
    // the call has to notice this and throw.
    EXPECT_THROW(OrbRandom::intRanged(1, 5, &all), core::Error);
    std::vector<double> none;
    EXPECT_GE(OrbRandom::floatRanged(0, 1, &none), 0);
}

TEST_F(OrbRandomTest, FloatRangedAndRolls) {
    EXPECT_EQ(OrbRandom::floatRanged(2.5, 2.5), 2.5);
    EXPECT_EQ(OrbRandom::_internalSeed, 1);
    // The first draw from seed 1, scaled by the width 10 and shifted by the lower bound. It also
    // shows that the equal-bounds call above did not move the state.
    EXPECT_DOUBLE_EQ(OrbRandom::floatRanged(10, 20), 48271 / 2147483647.0 * 10 + 10);
    OrbRandom::set_globalSeed(1);
    EXPECT_DOUBLE_EQ(OrbRandom::floatRanged(20, 10), 48271 / 2147483647.0 * 10 + 10) << "bounds exchanged";
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(OrbRandom::chanceRoll(0));
        EXPECT_TRUE(OrbRandom::chanceRoll(100));
        // The argument is the percentage chance of getting 1, so 0 gives -1 and 100 gives 1.
        EXPECT_EQ(OrbRandom::sign(0), -1);
        EXPECT_EQ(OrbRandom::sign(100), 1);
    }
}

TEST_F(OrbRandomTest, GetObjectRanges) {
    std::vector<int32_t> five{0, 1, 2, 3, 4};
    struct Case {
        int32_t start, end;
        std::set<int32_t> expected;
    } cases[] = {{2, 0, {0, 1, 2}}, {2, 9, {2, 3, 4}}, {0, 0, {0, 1, 2, 3, 4}}, {9, 7, {4}}, {0, -3, {0, 1, 2, 3, 4}}};
    for (const auto& c : cases) {
        std::set<int32_t> seen;
        // 300 draws over at most five elements are plenty for each allowed one to turn up, and the
        // fixed starting seed makes the outcome repeatable.
        for (int i = 0; i < 300; ++i) seen.insert(OrbRandom::getObject(five, c.start, c.end));
        EXPECT_EQ(seen, c.expected) << c.start << ".." << c.end;
    }
    OrbRandom::set_globalSeed(1);
    std::vector<core::Ref<core::Object>> empty;
    // An empty list gives a null reference and draws nothing.
    EXPECT_FALSE(OrbRandom::getObject(empty));
    EXPECT_EQ(OrbRandom::_internalSeed, 1);
}

TEST_F(OrbRandomTest, ShuffleKeepsElements) {
    std::vector<int32_t> items{1, 2, 3, 4, 5};
    OrbRandom::shuffleArray(items, 20);
    // A multiset ignores order but keeps counts, so a lost or doubled element would show.
    std::multiset<int32_t> after(items.begin(), items.end());
    EXPECT_EQ(after, (std::multiset<int32_t>{1, 2, 3, 4, 5}));
    std::vector<int32_t> empty;
    EXPECT_TRUE(OrbRandom::shuffleArray(empty, 3).empty());
}

TEST_F(OrbRandomTest, WeightedPick) {
    std::vector<int32_t> counts(3);
    std::vector<double> weights{0, 1, 3};
    for (int i = 0; i < 400; ++i) ++counts[static_cast<size_t>(OrbRandom::weightedPick(weights))];
    // A weight of 0 must not be picked, and weight 3 should win over weight 1 about three to one.
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[2], counts[1]);
    EXPECT_EQ(OrbRandom::weightedPick({}), -1);
    // Weights that add up to 0 leave nothing to pick, so the answer is -1, as for an empty list.
    EXPECT_EQ(OrbRandom::weightedPick({0, 0}), -1);
}

TEST_F(OrbRandomTest, Colors) {
    EXPECT_EQ(OrbRandom::color(10, 10, 255, true), static_cast<int32_t>(0xFF0A0A0Au));
    // The cast to unsigned comes before the shift; shifting the negative integer would drag its
    // sign bit down and give -1 instead of 0xFF.
    EXPECT_EQ(static_cast<uint32_t>(OrbRandom::color(0, 255, 1)) >> 24, 0xFFu) << "alpha 1 means opaque";
    EXPECT_EQ(static_cast<uint32_t>(OrbRandom::color(0, 255, 0)) >> 24, 0u);
    EXPECT_EQ(static_cast<uint32_t>(OrbRandom::colorExt()) >> 24, 0xFFu);
    // The pairs are bounds for red, green, blue and alpha. 300 is held to 255 and -4 to 0, giving
    // alpha 0x14, red 0xFF, green 0 and blue 7.
    EXPECT_EQ(OrbRandom::colorExt(300, 300, -4, -4, 7, 7, 20, 20), static_cast<int32_t>(0x14FF0007u));
}

}  // namespace orb_random_test
