/*
 * Keeps a list of child sprites attached to this one. Each update first lets the sprite itself
 * move, then writes positions, angles and, if asked, visibility and alpha to the children, so they
 * follow its pose of the same step. All four passes walk the list by index and go through
 * liveChild, which skips null and destroyed entries without removing them, so the indices of
 * children and offsets keep matching.
 */
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

#include <cstddef>

#include "orb/util/OrbAngle.h"
#include "orb/util/OrbPoint.h"

namespace utilities::extensionClasses {

using orb::util::OrbAngle;
using orb::util::OrbPoint;

OrbSpriteWithChildren::OrbSpriteWithChildren(double x, double y, const Graphic& simpleGraphic, bool autoVisibility,
                                             bool ignoreRotations, bool autoAlpha)
    : orb::OrbSprite(x, y, simpleGraphic),
      autoVisibility(autoVisibility),
      ignoreRotations(ignoreRotations),
      autoAlpha(autoAlpha) {}

OrbSpriteWithChildren::~OrbSpriteWithChildren() = default;

void OrbSpriteWithChildren::add(const core::Ref<orb::OrbSprite>& child, double x, double y) {
    _children.push_back(child);
    // Pushed together with the child: placement looks the offset up by the child's index.
    _childrenOffset.push_back(core::make<OrbPoint>(x, y));
}

void OrbSpriteWithChildren::setOffset(const orb::OrbSprite* child, double x, double y) {
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() != child) continue;
        // Only stored here; the child moves at the next placement.
        _childrenOffset[i] = core::make<OrbPoint>(x, y);
        return;
    }
}

void OrbSpriteWithChildren::update() {
    orb::OrbSprite::update();
    // Tested after the base update, so a sprite with disableUpdate set still moves itself while
    // its children stay put.
    if (disableUpdate) return;
    placeChildren();
}

void OrbSpriteWithChildren::updateOrbSpriteWithChildren() {
    orb::OrbSprite::update();
    placeChildren();
}

void OrbSpriteWithChildren::placeChildren() {
    updateChildrenPosition();
    updateChildrenAngle();
    // The two flags are tested here, not inside the methods, so a direct call to updateVisibility
    // or updateAlpha copies the value whatever the flags say.
    if (autoVisibility) updateVisibility();
    if (autoAlpha) updateAlpha();
}

orb::OrbSprite* OrbSpriteWithChildren::liveChild(size_t i) const {
    orb::OrbSprite* child = _children[i].get();
    // A sprite gives back its origin when destroyed.
    return child && child->origin ? child : nullptr;
}

void OrbSpriteWithChildren::updateChildrenPosition() {
    // Each loop reads the count once: a setter that adds a child does not
    // make this pass place it.
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i) {
        orb::OrbSprite* placed = liveChild(i);
        if (!placed) continue;
        orb::OrbSprite& child = *placed;
        const OrbPoint& offset = *_childrenOffset[i];
        // The unturned place is written first because the anchor below is read back from the
        // child. Without rotation this is final, and the offset then lies between the two sprites'
        // x and y, not their origins.
        child.set_x(x + offset.x);
        child.set_y(y + offset.y);
        if (ignoreRotations) continue;
        // The turn is between rotation centres. A sprite at (100, 50) with origin (10, 10) has its
        // pivot at (110, 60); a child at offset (20, 0) with origin (5, 5) has its anchor at (125,
        // 55), so (15, -5) is turned.
        const double pivotX = x + origin->x;
        const double pivotY = y + origin->y;
        const double anchorX = child.x + child.origin->x;
        const double anchorY = child.y + child.origin->y;
        const OrbAngle::Turned turned =
            OrbAngle::rotateOffset(anchorX - pivotX, anchorY - pivotY, pivotX, pivotY, angle);
        // Takes the child's origin off again, as the turned point is where its rotation centre
        // belongs, not its x and y.
        child.set_x(turned.x - child.origin->x);
        child.set_y(turned.y - child.origin->y);
    }
}

void OrbSpriteWithChildren::updateChildrenAngle() {
    // An angle of -90 is handed on as 270, exactly 360 stays 360, and -400 only reaches -40.
    if (ignoreRotations) return;
    // One correction only, not a reduction: 725 gives 365.
    const double childAngle = angle > 360 ? angle - 360 : angle < 0 ? angle + 360 : angle;
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i)
        if (orb::OrbSprite* child = liveChild(i)) child->set_angle(childAngle);
}

void OrbSpriteWithChildren::updateVisibility() {
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i) {
        orb::OrbSprite* child = liveChild(i);
        // Calls the setter only on a difference, unlike the alpha pass, which writes every time.
        if (child && child->visible != visible) child->set_visible(visible);
    }
}

void OrbSpriteWithChildren::updateAlpha() {
    const size_t count = _children.size();
    for (size_t i = 0; i < count; ++i)
        if (orb::OrbSprite* child = liveChild(i)) child->set_alpha(alpha);
}

CORE_DEFINE_CLASS(OrbSpriteWithChildren, "utilities.extensionClasses.OrbSpriteWithChildren", orb::OrbSprite,
                  [](core::ClassInfo& c) {
                      c.field("autoVisibility", &OrbSpriteWithChildren::autoVisibility);
                      c.field("ignoreRotations", &OrbSpriteWithChildren::ignoreRotations);
                      c.field("disableUpdate", &OrbSpriteWithChildren::disableUpdate);
                      c.field("autoAlpha", &OrbSpriteWithChildren::autoAlpha);
                      c.function("updateChildrenPosition", &OrbSpriteWithChildren::updateChildrenPosition);
                      c.function("updateChildrenAngle", &OrbSpriteWithChildren::updateChildrenAngle);
                      c.function("updateVisibility", &OrbSpriteWithChildren::updateVisibility);
                      c.function("updateAlpha", &OrbSpriteWithChildren::updateAlpha);
                  })

}  // namespace utilities::extensionClasses
