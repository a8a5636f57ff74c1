#pragma once
// The mouse in one recorded frame: where it was, its button and its wheel.
// A point of its own, never given to the point pool.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/util/OrbPoint.h"

namespace orb::system::replay {

class MouseRecord : public util::OrbPoint {
    CORE_CLASS(MouseRecord)
public:
    explicit MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0);

    int32_t button = 0;
    int32_t wheel = 0;

    // Made by a frame record and kept by it: the point pool must not hand it
    // out as a plain point.
    void put() override {}
};

}  // namespace orb::system::replay
