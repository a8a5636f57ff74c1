#pragma once

#include <cstdint>

namespace orb::system::_OrbCollisionType {

// The kinds of collidable an engine object is (its collisionType): the
// overlap tests and the groups' by-name operations tell objects from groups
// by it.
struct OrbCollisionType_Impl_ {
    static constexpr int32_t NONE = 0;
    static constexpr int32_t OBJECT = 1;
    static constexpr int32_t GROUP = 2;
    static constexpr int32_t TILEMAP = 3;
    static constexpr int32_t SPRITEGROUP = 4;
};

}  // namespace orb::system::_OrbCollisionType
