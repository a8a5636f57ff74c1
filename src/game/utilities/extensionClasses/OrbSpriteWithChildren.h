#pragma once
// A sprite that drags other sprites along: every update it puts each child
// at its offset from the sprite, swings that offset about the sprite's
// rotation centre by the sprite's angle (the vertical part mirrored, as the
// engine's point rotation does), and gives the child the sprite's angle and,
// when asked, its visibility and alpha. The base of the knights, lances,
// pick-ups and several menu items.
//
// Children stay independent engine objects: each sits in a group that
// updates, draws and destroys it. This sprite only holds them (a child lives
// at least as long as its parent refers to it) and overwrites their
// position, angle, visibility and alpha in its own update; its kill, revive
// and destroy do not reach them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace orb::util {
class OrbPoint;
}

namespace utilities::extensionClasses {

class OrbSpriteWithChildren : public orb::OrbSprite {
    CORE_CLASS(OrbSpriteWithChildren)
public:
    OrbSpriteWithChildren(double x = 0, double y = 0, const Graphic& simpleGraphic = nullptr,
                          bool autoVisibility = false, bool ignoreRotations = false, bool autoAlpha = false);
    ~OrbSpriteWithChildren() override;

    // For subclasses (a lance names its knight here); weak, since the
    // sprite it names usually holds this one as a child.
    core::WeakRef<orb::OrbSprite> parent;
    // The children and their offsets, index for index; they only grow.
    std::vector<core::Ref<orb::OrbSprite>> _children;
    std::vector<core::Ref<orb::util::OrbPoint>> _childrenOffset;
    // Children copy the sprite's visible flag every update.
    bool autoVisibility = false;
    // Children sit at the plain offset and keep their own angle.
    bool ignoreRotations = false;
    // The update places no children.
    bool disableUpdate = false;
    // Children copy the sprite's alpha every update.
    bool autoAlpha = false;

    // The sprite's update, then (unless disableUpdate) the children.
    void update() override;

    // Appends the child at the offset; no check for null or a repeat.
    virtual void add(const core::Ref<orb::OrbSprite>& child, double x, double y);
    // A new offset for the first entry of the child; nothing when absent.
    virtual void setOffset(const orb::OrbSprite* child, double x, double y);
    // update without the disableUpdate test, for a subclass that replaces
    // its base's update.
    virtual void updateOrbSpriteWithChildren();
    virtual void updateChildrenPosition();
    virtual void updateChildrenAngle();
    virtual void updateVisibility();
    virtual void updateAlpha();

private:
    void placeChildren();
    // Child i, or null when that entry is null or the child was destroyed
    // (by the group that owns it): such entries are passed over.
    orb::OrbSprite* liveChild(size_t i) const;
};

}  // namespace utilities::extensionClasses
