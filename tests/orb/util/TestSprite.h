#pragma once
// The smallest sprite the maths, angle and velocity helpers work on: a
// position, an origin, the motion points and a facing.

#include "core/Object.h"
#include "orb/util/OrbPoint.h"

namespace orbtest {

struct TestSprite {
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;

    explicit TestSprite(double x = 0, double y = 0, double originX = 0, double originY = 0)
        : x(x), y(y), origin(core::make<orb::util::OrbPoint>(originX, originY)) {}

    double x;
    double y;
    core::Ref<orb::util::OrbPoint> origin;
    core::Ref<orb::util::OrbPoint> velocity = core::make<orb::util::OrbPoint>();
    core::Ref<orb::util::OrbPoint> acceleration = core::make<orb::util::OrbPoint>();
    core::Ref<orb::util::OrbPoint> maxVelocity = core::make<orb::util::OrbPoint>();
    int32_t facing = RIGHT;
};

}  // namespace orbtest
