/*
 * Advances one shared integer state and shapes it into integers, floats, chance rolls, weighted
 * choices and packed colours. The draws go through step, mostly by way of intRanged and
 * floatRanged, which scale the state as a fraction of 2147483647 to their bounds. Callers share
 * one sequence, so adding, dropping or reordering a draw changes what later callers get from the
 * same seed.
 */
#include "orb/util/OrbRandom.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/Error.h"
#include "core/Number.h"
#include "platform/system/Random.h"

namespace orb::util {

int32_t OrbRandom::globalSeed = 1;
int32_t OrbRandom::_internalSeed = 1;
int32_t OrbRandom::_intHelper = 0;
int32_t OrbRandom::_intHelper2 = 0;
int32_t OrbRandom::_intHelper3 = 0;
double OrbRandom::_floatHelper = 0;
int32_t OrbRandom::_red = 0;
int32_t OrbRandom::_green = 0;
int32_t OrbRandom::_blue = 0;
int32_t OrbRandom::_alpha = 0;

namespace {

// Where the engine's seeds come from: the system's entropy until seedAll
// gives it a seed.
std::mt19937_64& orbRandomSeedSource() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

template <class T>
bool contains(const std::vector<T>* values, T value) {
    return values && std::find(values->begin(), values->end(), value) != values->end();
}

// Whether the list names every Int from lower to upper.
bool excludesEveryValue(int32_t lower, int32_t upper, const std::vector<int32_t>& excludes) {
    // Widened to 64 bits, since the full Int range holds 4294967296 values. A list with fewer
    // entries than that width can't cover it, which spares the copy and sort.
    int64_t width = static_cast<int64_t>(upper) - lower + 1;
    if (width > static_cast<int64_t>(excludes.size())) return false;
    std::vector<int32_t> inRange;
    for (int32_t v : excludes)
        if (v >= lower && v <= upper) inRange.push_back(v);
    std::sort(inRange.begin(), inRange.end());
    // A repeated exclusion must count once: for 1 to 3 with {1, 2, 2, 9}, three entries lie in
    // range but name two values, so 3 can still be drawn.
    inRange.erase(std::unique(inRange.begin(), inRange.end()), inRange.end());
    return static_cast<int64_t>(inRange.size()) == width;
}

}  // namespace

int32_t OrbRandom::step() {
    int32_t state = _internalSeed == 0 ? 1 : _internalSeed;
    int32_t product = core::wrapMul(state, MULTIPLIER);
    // Clearing the sign bit is not negation: it adds 2147483648 to a negative remainder. From seed
    // 1 the first state is 48271; then 48271 * 48271 wraps to -1964877855 and becomes 182605793.
    _internalSeed = (product % MODULUS) & 0x7FFFFFFF;
    return _internalSeed;
}

int32_t OrbRandom::set_globalSeed(int32_t seed) {
    if (seed <= 0) seed = 1;
    globalSeed = seed;
    _internalSeed = seed;
    return seed;
}

int32_t OrbRandom::resetGlobalSeed() {
    // The top 53 bits, as the platform's uniform numbers: never 1.
    const double r = static_cast<double>(orbRandomSeedSource()() >> 11) * 0x1.0p-53;
    return set_globalSeed(core::floatToInt(r * 2147483647));
}

int32_t OrbRandom::seedAll(uint64_t seed) {
    platform::system::Random::seed(seed);
    orbRandomSeedSource().seed(seed);
    // Must follow the seeding above, because it draws from that seed source.
    return resetGlobalSeed();
}

int32_t OrbRandom::int_() { return step(); }

double OrbRandom::float_() { return step() / 2147483647.0; }

int32_t OrbRandom::intRanged(int32_t min, int32_t max, const std::vector<int32_t>* excludes) {
    if (min == max) {
        _intHelper = min;
        return min;
    }
    int32_t lower = std::min(min, max);
    int32_t upper = std::max(min, max);
    if (excludes && excludesEveryValue(lower, upper, *excludes))
        throw core::Error("OrbRandom.intRanged: every value from " + core::formatInt(lower) + " to " +
                          core::formatInt(upper) + " is excluded; leave at least one value to draw");
    // A double, so the width can't overflow; the + 1 gives the upper bound its share. For 1 to 6
    // and f = 0.5 the result is floor(1 + 0.5 * 6) = 4.
    double width = static_cast<double>(upper) - lower + 1;
    // An excluded result costs a further step; without the check above, a fully excluded range
    // would loop for ever.
    do {
        double f = step() / 2147483647.0;
        _intHelper = core::floatToInt(std::floor(lower + f * width));
    } while (contains(excludes, _intHelper));
    return _intHelper;
}

double OrbRandom::floatRanged(double min, double max, const std::vector<double>* excludes) {
    if (min == max) {
        _floatHelper = min;
        return min;
    }
    double lower = min;
    double upper = max;
    if (min > max) {
        // Exchanged by arithmetic: the bounds come out rounded when their
        // magnitudes differ widely, and draws depend on exactly these values.
        double sum = min + max;
        upper = sum - max;
        lower = sum - upper;
    }
    do {
        _floatHelper = (step() / 2147483647.0) * (upper - lower) + lower;
    } while (contains(excludes, _floatHelper));
    return _floatHelper;
}

// The comparison is strict, so a chance of 0 fails even on a draw of 0.
bool OrbRandom::chanceRoll(double chance) { return chance > floatRanged(0, 100); }

int32_t OrbRandom::sign(double chance) { return chanceRoll(chance) ? 1 : -1; }

int32_t OrbRandom::weightedPick(const std::vector<double>& weights) {
    _floatHelper = 0;
    for (double w : weights) _floatHelper += w;
    // The draw overwrites the sum in _floatHelper. With weights 2, 3, 5 and a draw of 4.2, index 0
    // leaves 2.2, which is below 3, so index 1 is picked.
    double remaining = floatRanged(0, _floatHelper);
    int32_t lastPositive = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] > remaining) {
            _intHelper = static_cast<int32_t>(i);
            return _intHelper;
        }
        if (weights[i] > 0) lastPositive = static_cast<int32_t>(i);
        remaining -= weights[i];
        _floatHelper = remaining;
    }
    // Only rounding in the subtractions gets here with a positive weight:
    // the draw then belongs to the last weight that counts.
    _intHelper = lastPositive;
    return lastPositive;
}

int32_t OrbRandom::packColor(int32_t alpha) {
    // Red, green and blue fill the lower three bytes, with alpha above them: alpha 255 over 18,
    // 52, 86 packs to 0xFF123456, a negative Int because the top bit is set.
    int32_t rgb = core::shiftLeft(_red & 0xFF, 16) + (core::wrapMul(_green, 256) & 0xFFFF) + (_blue & 0xFF);
    return core::wrapAdd(core::shiftLeft(alpha, 24), rgb);
}

int32_t OrbRandom::color(int32_t min, int32_t max, int32_t alpha, bool greyScale) {
    min = std::clamp(min, 0, 255);
    max = std::clamp(max, 0, 255);
    int32_t lower = std::min(min, max);
    int32_t upper = std::max(min, max);
    _red = intRanged(lower, upper);
    if (greyScale) {
        _green = _blue = _red;
    } else {
        _green = intRanged(lower, upper);
        _blue = intRanged(lower, upper);
    }
    alpha = std::clamp(alpha, 0, 255);
    // Alpha 1 counts as full opacity and becomes 255; 0 stays 0, and 2 is taken as it is.
    if (alpha <= 1) alpha *= 255;
    return packColor(alpha);
}

int32_t OrbRandom::colorExt(int32_t minRed, int32_t maxRed, int32_t minGreen, int32_t maxGreen, int32_t minBlue,
                            int32_t maxBlue, int32_t minAlpha, int32_t maxAlpha) {
    auto channel = [](int32_t v) { return std::clamp(v, 0, 255); };
    // The -1 has to be replaced before clamping, which would turn it into 0. With both alpha
    // bounds at -1, intRanged gets 255 twice and uses no draw.
    auto alphaBound = [&](int32_t v) { return channel(v == -1 ? 255 : v); };
    _red = intRanged(channel(minRed), channel(maxRed));
    _green = intRanged(channel(minGreen), channel(maxGreen));
    _blue = intRanged(channel(minBlue), channel(maxBlue));
    _alpha = intRanged(alphaBound(minAlpha), alphaBound(maxAlpha));
    return packColor(_alpha <= 1 ? _alpha * 255 : _alpha);
}

}  // namespace orb::util
