#include "platform/system/Random.h"

#include <random>

namespace platform::system {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
}  // namespace

double Random::uniform() {
    // The top 53 bits make every double of [0, 1) on the 2^-53 grid equally
    // likely and can never round up to 1.
    return static_cast<double>(engine()() >> 11) * 0x1.0p-53;
}

void Random::seed(uint64_t seed) { engine().seed(seed); }

}  // namespace platform::system
