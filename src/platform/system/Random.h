#pragma once
// The platform's uniform random numbers. Seeded from the system's entropy at
// start; tests seed it to repeat a sequence.

#include <cstdint>

namespace platform::system {

class Random {
public:
    // A uniform number in [0, 1).
    static double uniform();
    static void seed(uint64_t seed);
};

}  // namespace platform::system
