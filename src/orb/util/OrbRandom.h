#pragma once
// The engine's one pseudo-random generator: a single global state advanced by
// a fixed 32-bit recurrence, so the same seed always gives the same draws.
// Every member is static.
//
// One step: the state times 48271 as 32-bit signed integers (the product
// wraps), the remainder of that by 2147483647 (sign of the product), the sign
// bit cleared. The state 0 would map to itself for ever; a step from it
// starts from state 1 instead, as a seed of 0 does.
//
// The scratch statics (_intHelper ... _alpha) hold the results of the last
// draws; only weightedPick reads one back.
//
// The game draws from two generators: this one (particles, animations,
// camera shakes of the engine) and the platform's (the game's own chances,
// through Globals). The seeds of this one come from a third, private
// generator (resetGlobalSeed, which every engine reset calls), so that a
// reset leaves the platform's sequence alone. seedAll sets all three from
// one seed, which is what makes a run repeatable; the program seeds through
// it once at start.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace orb::util {

class OrbRandom {
public:
    OrbRandom() = delete;

    static int32_t globalSeed;
    static int32_t _internalSeed;
    static constexpr int32_t MULTIPLIER = 48271;
    static constexpr int32_t MODULUS = 2147483647;
    static int32_t _intHelper;
    static int32_t _intHelper2;
    static int32_t _intHelper3;
    static double _floatHelper;
    static int32_t _red;
    static int32_t _green;
    static int32_t _blue;
    static int32_t _alpha;

    // A random element between the two indices (the end clamped to the last
    // index, 0 meaning the last); a default element (null) for an empty list,
    // with no draw.
    template <class T>
    static T getObject(const std::vector<T>& objects, int32_t startIndex = 0, int32_t endIndex = 0);
    // Exchanges two random elements, the given number of times; an empty list
    // is left alone.
    template <class T>
    static std::vector<T>& shuffleArray(std::vector<T>& objects, int32_t howManyTimes);

    // A seed of 0 or less becomes 1; sets the state and returns the seed used.
    static int32_t set_globalSeed(int32_t seed);
    // Seeds from the next draw of the private seed generator.
    static int32_t resetGlobalSeed();
    // Seeds every random source of the game from one seed: the platform's
    // generator and the private seed generator with the seed itself, then
    // this one as resetGlobalSeed does. The platform's draws come out as
    // after platform::system::Random::seed(seed), whatever engine resets
    // follow. Returns this generator's seed.
    static int32_t seedAll(uint64_t seed);
    // The next state (0 ... 2147483646).
    static int32_t int_();
    // The next state / 2147483647, in [0, 1).
    static double float_();
    // Both bounds included, in either order; equal bounds give that value
    // without a draw. Values in the excluded list are drawn again; raises
    // core::Error when every value between the bounds is excluded.
    static int32_t intRanged(int32_t min = 0, int32_t max = 2147483647, const std::vector<int32_t>* excludes = nullptr);
    static double floatRanged(double min = 0, double max = 1, const std::vector<double>* excludes = nullptr);
    // True when chance (percent) is above a draw between 0 and 100.
    static bool chanceRoll(double chance = 50);
    static int32_t sign(double chance = 50);
    // An index drawn in proportion to the weights; -1 when no weight is
    // positive (an empty list, or all weights 0 or below).
    static int32_t weightedPick(const std::vector<double>& weights);
    static int32_t color(int32_t min = 0, int32_t max = 255, int32_t alpha = 255, bool greyScale = false);
    // Bounds of -1 for alpha mean 255.
    static int32_t colorExt(int32_t minRed = 0, int32_t maxRed = 255, int32_t minGreen = 0, int32_t maxGreen = 255,
                            int32_t minBlue = 0, int32_t maxBlue = 255, int32_t minAlpha = -1, int32_t maxAlpha = -1);
    static int32_t generate() { return int_(); }

private:
    static int32_t step();
    static int32_t packColor(int32_t alpha);
};

template <class T>
T OrbRandom::getObject(const std::vector<T>& objects, int32_t startIndex, int32_t endIndex) {
    if (objects.empty()) return T{};
    int32_t start = startIndex < 0 ? 0 : startIndex;
    int32_t last = static_cast<int32_t>(objects.size()) - 1;
    int32_t upper = std::max(endIndex, start);
    if (upper == 0 || upper > last) upper = last;
    // Kept inside the list, so that a negative end index or a start past the
    // end picks an element instead of reading outside.
    int32_t lower = std::clamp(std::min(endIndex, start), 0, last);
    return objects[static_cast<size_t>(intRanged(lower, upper))];
}

template <class T>
std::vector<T>& OrbRandom::shuffleArray(std::vector<T>& objects, int32_t howManyTimes) {
    if (objects.empty()) return objects;
    int32_t last = static_cast<int32_t>(objects.size()) - 1;
    for (int32_t i = 0; i < howManyTimes; ++i) {
        _intHelper2 = intRanged(0, last);
        _intHelper3 = intRanged(0, last);
        std::swap(objects[static_cast<size_t>(_intHelper2)], objects[static_cast<size_t>(_intHelper3)]);
    }
    return objects;
}

}  // namespace orb::util
