// The sprite's life, its frame and size bookkeeping, facing and flips, the
// holding of its cache entry and its on-screen test.

#include "orb/OrbSprite.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/system/layer/Region.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/system/layer/frames/OrbSpriteFrames.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/ReflectedProperty.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"

namespace orb {

using util::OrbPoint;

// construct must finish before loadGraphic, because initVars creates the animation controller and
// the points that belong to the sprite. The size starts at 0 by 0, and a graphic of kind None
// leaves the sprite without a picture.
OrbSprite::OrbSprite(double x, double y, const Graphic& graphic) : OrbObject(Deferred{}) {
    construct(x, y, 0, 0);
    if (graphic.kind() != Graphic::Kind::None) loadGraphic(graphic);
}

OrbSprite::OrbSprite(Deferred) : OrbObject(Deferred{}) {}

OrbSprite::~OrbSprite() = default;

// Runs from construct as a virtual call. An override has to call this version before it uses the
// animation, offset, origin or scale. A scale of exactly 1 on both axes is also what isOnScreen
// checks for its short path.
void OrbSprite::initVars() {
    OrbObject::initVars();
    animation = core::make<animation::OrbAnimationController>(this);
    _flashPoint = platform::geom::Point();
    _flashRect = platform::geom::Rectangle();
    _flashRect2 = platform::geom::Rectangle();
    offset = OrbPoint::get(0, 0);
    origin = OrbPoint::get(0, 0);
    scale = OrbPoint::get(1, 1);
    _matrix = platform::geom::Matrix();
}

// Releases what initVars created and what loading a graphic attached. The three pooled points go
// back to the pool, so a method that reads offset, origin or scale must not run on the sprite
// afterwards.
void OrbSprite::destroy() {
    OrbObject::destroy();
    animation = util::OrbDestroyUtil::destroy(animation);
    offset = util::OrbDestroyUtil::put(offset);
    origin = util::OrbDestroyUtil::put(origin);
    scale = util::OrbDestroyUtil::put(scale);
    framePixels = util::OrbDestroyUtil::dispose(framePixels.get());
    colorTransform.reset();
    set_blend(std::nullopt);
    set_frame(nullptr);
    framesData = nullptr;
    // set_frame(null) falls back to the first frame of the list; a destroyed
    // sprite keeps no frame alive after the list it came from.
    frame = nullptr;
    // Gives back this sprite's count, which may remove the entry.
    set_cachedGraphics(nullptr);
    region = nullptr;
}

// The base step integrates the motion before the animation advances. The check covers a sprite
// whose controller is gone, as it is after destroy.
void OrbSprite::update() {
    OrbObject::update();
    if (animation) animation->update();
}

// A target passed in is loaded from this sprite and returned; a new sprite is made only when the
// target is null.
core::Ref<OrbSprite> OrbSprite::clone(core::Ref<OrbSprite> target) {
    if (!target) target = core::make<OrbSprite>();
    target->loadGraphicFromSprite(*this);
    return target;
}

util::loaders::CachedGraphics* OrbSprite::set_cachedGraphics(const core::Ref<util::loaders::CachedGraphics>& value) {
    // The new entry is counted before the old one is let go, so moving
    // between entries never drops one that stays in use.
    core::Ref<util::loaders::CachedGraphics> old = cachedGraphics;
    // Setting the entry already held changes no count. When moving from A to B, B goes up by one,
    // then A goes down by one, and the local reference keeps A alive until the method ends.
    if (value && value != old) value->set_useCount(value->useCount + 1);
    if (old && old != value) old->set_useCount(old->useCount - 1);
    cachedGraphics = value;
    return cachedGraphics.get();
}

// The returned frame may differ from the argument: null yields the first frame of a non-empty
// list, and stays null when there is no list. A real frame also renews the frame sizes and the
// source rectangle, while the hitbox keeps its width and height.
OrbSprite::OrbFrame* OrbSprite::set_frame(const core::Ref<OrbFrame>& value) {
    frame = value;
    if (value) {
        frameWidth = core::floatToInt(value->sourceSize->x);
        frameHeight = core::floatToInt(value->sourceSize->y);
        resetSize();
        dirty = true;
    } else if (framesData && !framesData->frames.empty()) {
        // An index outside the list shows the first frame; the sizes stay.
        frame = framesData->frames[0];
        dirty = true;
    }
    return frame.get();
}

// Touches only the drawing rectangle, not the width and height used for collisions.
void OrbSprite::resetSize() { _flashRect = platform::geom::Rectangle(0, 0, frameWidth, frameHeight); }

// Reads the sizes again from the current frame. Without a frame the old sizes stay, and the
// rectangle is rebuilt from them.
void OrbSprite::resetFrameSize() {
    if (frame) {
        frameWidth = core::floatToInt(frame->sourceSize->x);
        frameHeight = core::floatToInt(frame->sourceSize->y);
    }
    resetSize();
}

// The hitbox takes the unscaled frame size; updateHitbox is the variant that accounts for scale.
void OrbSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

// Changes only the scale, so the hitbox stays as it was until updateHitbox is called. A size of
// zero or less means that side is derived from the other: a 32 by 16 frame with (64, 0) gets scale
// 2 on both axes. Both frame sizes must be nonzero, since they are divisors.
void OrbSprite::setGraphicSize(int32_t newWidth, int32_t newHeight) {
    if (newWidth <= 0 && newHeight <= 0) return;
    const double sx = static_cast<double>(newWidth) / frameWidth;
    const double sy = static_cast<double>(newHeight) / frameHeight;
    scale->set(sx, sy);
    // One size alone keeps the frame's aspect.
    if (newWidth <= 0) {
        scale->set_x(sy);
    } else if (newHeight <= 0) {
        scale->set_y(sx);
    }
}

// Fits the box to the scaled picture. A 32 wide frame at scale 2 gives width 64, offset -16 and
// origin 16. Scaling about that origin moves the picture's left edge 16 to the left, and the
// negative offset moves it 16 to the right, so picture and box start at the same x.
void OrbSprite::updateHitbox() {
    const double w = scale->x * frameWidth;
    const double h = scale->y * frameHeight;
    set_width(w);
    set_height(h);
    offset->set(-0.5 * (w - frameWidth), -0.5 * (h - frameHeight));
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
}

// Derives the helper values from the current frame size and bitmap, so it belongs after a change
// of either. The origin and the half sizes come from the same expression, which makes the equality
// tests in isOnScreen hold exactly for a centred pivot.
void OrbSprite::resetHelpers() {
    resetSize();
    platform::display::BitmapData* bitmap = cachedGraphics ? cachedGraphics->bitmap.get() : nullptr;
    _flashRect2 = bitmap ? bitmap->get_rect() : platform::geom::Rectangle();
    origin->set(frameWidth * 0.5, frameHeight * 0.5);
    _halfWidth = frameWidth * 0.5;
    _halfHeight = frameHeight * 0.5;
}

// Centres the hitbox within the unscaled frame: a 32 wide frame with a 20 wide box gets offset 6.
// As the picture is placed at x minus offset, adding 6 to x moves the box into the middle of the
// picture. Each call with adjustPosition adds the offset again.
void OrbSprite::centerOffsets(bool adjustPosition) {
    offset->set_x((frameWidth - get_width()) * 0.5);
    offset->set_y((frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset->x);
        set_y(y + offset->y);
    }
}

void OrbSprite::centerOrigin() { origin->set(frameWidth * 0.5, frameHeight * 0.5); }

// Uses the frame size, not the hitbox, and leaves offset and scale out. Without a point it takes
// one from the pool, which the caller then has to give back.
core::Ref<OrbPoint> OrbSprite::getGraphicMidpoint(core::Ref<OrbPoint> point) {
    if (!point) point = OrbPoint::get(0, 0);
    point->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
    return point;
}

// Only records the flips; they take effect at the next set_facing with the same value. The key is
// the whole bit set, so LEFT | UP needs its own entry besides LEFT.
void OrbSprite::setFacingFlip(int32_t direction, bool flipHorizontal, bool flipVertical) {
    _facingFlip[direction] = FlipRecord{flipHorizontal, flipVertical};
}

// A direction without a recorded entry changes facing but keeps the current flips.
int32_t OrbSprite::set_facing(int32_t direction) {
    auto found = _facingFlip.find(direction);
    if (found != _facingFlip.end()) {
        const FlipRecord flips = found->second;
        set_flipX(flips.x);
        set_flipY(flips.y);
    }
    facing = direction;
    return direction;
}

bool OrbSprite::set_flipX(bool value) {
    // The multiplier is refreshed on every call, while dirty is raised only by a real change, so
    // the comparison has to come before the assignment.
    _facingHorizontalMult = value ? -1 : 1;
    if (value != flipX) dirty = true;
    flipX = value;
    return value;
}

bool OrbSprite::set_flipY(bool value) {
    _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    flipY = value;
    return value;
}

// Tests the picture's extent on the camera, not the hitbox. The edges count as visible here, so a
// picture whose right edge lies exactly at 0 is still on screen.
bool OrbSprite::isOnScreen(OrbCamera* camera) {
    camera = &cameraOrMain(camera, "isOnScreen");
    // The scroll factor scales the camera's movement: at x 100 with scroll 500, factor 1 gives
    // -400, while factor 0 keeps the sprite at 100.
    double minX = x - offset->x - camera->scroll->x * scrollFactor->x;
    double minY = y - offset->y - camera->scroll->y * scrollFactor->y;
    double maxX, maxY;
    // With no turning or scaling to allow for, the frame rectangle is exact. A positive
    // bakedRotationAngle takes this path whatever the angle is.
    if ((angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1) {
        maxX = minX + frameWidth;
        maxY = minY + frameHeight;
    } else {
        // A square about the pivot that holds the picture at any angle.
        const double rx = origin->x == _halfWidth ? std::abs(_halfWidth * scale->x)
                                                  : std::max(std::abs(frameWidth * scale->x - origin->x * scale->x),
                                                             std::abs(origin->x * scale->x));
        // A centred pivot needs half the scaled height; otherwise the farther edge counts. For
        // height 32, origin 8 and scale 2 the edges lie 48 and 16 away, so 48 is used. The
        // absolute values cover negative scales.
        const double ry = origin->y == _halfHeight ? std::abs(_halfHeight * scale->y)
                                                   : std::max(std::abs(frameHeight * scale->y - origin->y * scale->y),
                                                              std::abs(origin->y * scale->y));
        // The factor is the square root of 2, since no corner is farther from the pivot than the
        // diagonal of a square with this half side. A 32 by 32 frame turning about its centre gets
        // a radius of about 22.6 instead of 16.
        const double radius = std::max(rx, ry) * 1.41421356237;
        const double cx = minX + origin->x;
        const double cy = minY + origin->y;
        minX = cx - radius;
        maxX = cx + radius;
        minY = cy - radius;
        maxY = cy + radius;
    }
    return maxX >= 0 && minX <= camera->width && maxY >= 0 && minY <= camera->height;
}

// The comparison needs the old angle, so it runs before the base setter is called with the new
// one.
double OrbSprite::set_angle(double value) {
    // A NaN differs from everything, itself included.
    if (!(value == angle)) _angleChanged = true;
    return OrbObject::set_angle(value);
}

namespace {

// Registers the sprite's members under string names for access at run time. The object-valued
// members are given a getter only.
void describeSprite(core::ClassInfo& c) {
    c.field("antialiasing", &OrbSprite::antialiasing);
    c.field("dirty", &OrbSprite::dirty);
    c.property("isColored", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).isColored); });
    c.field("frameWidth", &OrbSprite::frameWidth);
    c.field("frameHeight", &OrbSprite::frameHeight);
    c.property("frames", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).frames); });
    c.field("bakedRotationAngle", &OrbSprite::bakedRotationAngle);
    // These fields are registered with their setters because a plain store would miss the side
    // effects: writing flipX directly, for instance, would leave the multiplier and the dirty flag
    // unchanged.
    util::fieldWithSetter(c, "alpha", &OrbSprite::alpha, &OrbSprite::set_alpha);
    util::fieldWithSetter(c, "facing", &OrbSprite::facing, &OrbSprite::set_facing);
    util::fieldWithSetter(c, "flipX", &OrbSprite::flipX, &OrbSprite::set_flipX);
    util::fieldWithSetter(c, "flipY", &OrbSprite::flipY, &OrbSprite::set_flipY);
    util::fieldWithSetter(c, "color", &OrbSprite::color, &OrbSprite::set_color);
    c.property("animation", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).animation); });
    c.property("origin", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).origin); });
    c.property("offset", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).offset); });
    c.property("scale", [](core::Object& o) { return core::Value(static_cast<OrbSprite&>(o).scale); });
    c.function("updateHitbox", &OrbSprite::updateHitbox);
    c.function("centerOffsets", &OrbSprite::centerOffsets);
    c.function("centerOrigin", &OrbSprite::centerOrigin);
    c.function("setGraphicSize", &OrbSprite::setGraphicSize);
}

}  // namespace

CORE_DEFINE_CLASS(OrbSprite, "orb.OrbSprite", OrbObject, describeSprite)

}  // namespace orb
