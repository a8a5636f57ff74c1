#include "utilities/Globals.h"

#include <cmath>

#include "core/Number.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/system/Random.h"
#include "rigid/callbacks/CbType.h"

namespace utilities {

#define ZV_GLOBALS_DEFINE(type, name, ...) type Globals::name{__VA_ARGS__};
ZV_GLOBALS_ALL(ZV_GLOBALS_DEFINE)
#undef ZV_GLOBALS_DEFINE

// Made after every value above; they live as long as the program, and a
// reset of the other values keeps them.
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeHorse = core::make<rigid::callbacks::CbType>();
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeLance = core::make<rigid::callbacks::CbType>();
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeLaser = core::make<rigid::callbacks::CbType>();
core::Ref<rigid::callbacks::CbType> Globals::collisionTypePowerUp = core::make<rigid::callbacks::CbType>();

int32_t Globals::getActivePlayerCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < playerMaxCount; ++i)
        if (setupPlayerIsAI.get(i) || setupPlayerIsHuman.get(i)) ++count;
    return count;
}

double Globals::randomFloat(double min, double max) { return min + (max - min) * platform::system::Random::uniform(); }

int32_t Globals::randomInt(int32_t min, int32_t max) {
    const double r = platform::system::Random::uniform();
    return core::floatToInt(std::floor(static_cast<double>(min) + (static_cast<double>(max) - min) * r));
}

double Globals::getDistance(const orb::util::OrbPoint& a, const orb::util::OrbPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

void Globals::resetForTests() {
#define ZV_GLOBALS_RESET(type, name, ...) name = type{__VA_ARGS__};
    ZV_GLOBALS_ALL(ZV_GLOBALS_RESET)
#undef ZV_GLOBALS_RESET
}

}  // namespace utilities
