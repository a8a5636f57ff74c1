/*
 * Builds the sprite group and hands its size bound to the inner group, which holds the members.
 */
#include "orb/group/OrbSpriteGroup.h"

namespace orb::group {

OrbSpriteGroup::OrbSpriteGroup(double x, double y, int32_t maxSize) : OrbTypedSpriteGroup<OrbSprite>(x, y, 0) {
    group->set_maxSize(maxSize);
}

CORE_DEFINE_CLASS(OrbSpriteGroup, "orb.group.OrbSpriteGroup", OrbTypedSpriteGroup<OrbSprite>)

}  // namespace orb::group
