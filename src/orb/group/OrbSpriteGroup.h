#pragma once
// The sprite group of plain sprites (see OrbTypedSpriteGroup).

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/group/OrbTypedSpriteGroup.h"

namespace orb::group {

class OrbSpriteGroup : public OrbTypedSpriteGroup<OrbSprite> {
    CORE_CLASS(OrbSpriteGroup)
public:
    // Built without a bound, then bounded to the maximum size.
    explicit OrbSpriteGroup(double x = 0, double y = 0, int32_t maxSize = 0);
};

}  // namespace orb::group
