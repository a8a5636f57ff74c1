/*
 * Tests sprites for overlap pixel by pixel and builds walls around a camera's view. The sprite
 * test narrows in steps: screen positions give bounding boxes, their intersection gives the
 * overlap, and just the pixels in it are compared. If either sprite is turned, both frames are
 * first drawn rotated into pooled bitmaps, which go back to the pool at the end. The point test
 * works on one sprite, without a camera or rotation.
 */
#include "orb/util/OrbCollision.h"

#include <cmath>

#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/tile/OrbTileblock.h"
#include "orb/util/OrbBitmapDataPool.h"
#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"
#include "platform/display/BitmapData.h"

namespace orb::util {

using platform::display::BitmapData;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

Point OrbCollision::pointA, OrbCollision::pointB;
Point OrbCollision::centerA, OrbCollision::centerB;
Matrix OrbCollision::matrixA, OrbCollision::matrixB;
Matrix OrbCollision::testMatrix;
Rectangle OrbCollision::boundsA, OrbCollision::boundsB;

namespace {

constexpr double kPi = 3.141592653589793;

int32_t toInt(double v) { return core::floatToInt(v); }

// The square about the sprite's origin that holds its frame at any angle.
void rotationBounds(const OrbSprite& sprite, const Point& position, Point& center, Rectangle& bounds) {
    center = Point(sprite.origin->x, sprite.origin->y);
    // The reach is the distance from the origin to the frame's top left corner: an origin of (8,
    // 6) gives 10, hence a square 20 wide.
    const double reach = std::sqrt(center.x * center.x + center.y * center.y);
    bounds = Rectangle(position.x + center.x - reach, position.y + center.y - reach, 2 * reach, 2 * reach);
}

// The frame turned about the sprite's origin into a pooled bitmap the size
// of its rotation bounds.
core::Ref<BitmapData> turnedFrame(OrbSprite& sprite, const Rectangle& bounds) {
    OrbCollision::testMatrix.identity();
    // The order matters, since rotate turns about (0, 0): the origin is moved there first, and
    // after the turn it goes to the middle of the bounds.
    OrbCollision::testMatrix.translate(-sprite.origin->x, -sprite.origin->y);
    OrbCollision::testMatrix.rotate(sprite.angle * (kPi / 180));
    OrbCollision::testMatrix.translate(bounds.width * 0.5, bounds.height * 0.5);
    // The pool may return a larger bitmap with old pixels beyond the cleared area. The scan does
    // not reach them: a start of 2.6 and a width of 7.3 in a square of 10 are cut to 2 and 7,
    // which end at 9.
    core::Ref<BitmapData> turned = OrbBitmapDataPool::get(toInt(std::floor(bounds.width)),
                                                          toInt(std::floor(bounds.height)), true, 0x00000000u, false);
    if (sprite.framePixels)
        turned->draw(*sprite.framePixels, &OrbCollision::testMatrix, nullptr, platform::display::BlendMode::NORMAL,
                     nullptr, false);
    return turned;
}

}  // namespace

bool OrbCollision::pixelPerfectCheck(OrbSprite* contact, OrbSprite* target, int32_t alphaTolerance, OrbCamera* camera) {
    if (!contact || !target) return false;
    OrbSprite& a = *contact;
    OrbSprite& b = *target;
    // A NaN angle counts as turned.
    const bool considerRotation = !(a.angle == 0) || !(b.angle == 0);
    if (!camera) camera = OrbG::camera.get();
    if (!camera) return false;

    pointA = Point(a.x - toInt(camera->scroll->x * a.scrollFactor->x) - a.offset->x,
                   a.y - toInt(camera->scroll->y * a.scrollFactor->y) - a.offset->y);
    pointB = Point(b.x - toInt(camera->scroll->x * b.scrollFactor->x) - b.offset->x,
                   b.y - toInt(camera->scroll->y * b.scrollFactor->y) - b.offset->y);
    if (considerRotation) {
        rotationBounds(a, pointA, centerA, boundsA);
        rotationBounds(b, pointB, centerB, boundsB);
    } else {
        boundsA = Rectangle(pointA.x, pointA.y, a.frameWidth, a.frameHeight);
        boundsB = Rectangle(pointB.x, pointB.y, b.frameWidth, b.frameHeight);
    }

    const Rectangle intersect = boundsA.intersection(boundsB);
    // An overlap thinner than one pixel would be cut to 0 and leave nothing to compare. Returning
    // here also comes before any bitmap is taken from the pool.
    if (intersect.isEmpty() || intersect.width < 1 || intersect.height < 1) return false;

    // Each matrix holds just the shift from the overlap's corner to the corner of its own bounds:
    // bounds at x = 10 and an overlap at 14 give tx = -4, read back below as start column 4.
    matrixA.identity();
    matrixA.translate(-(intersect.x - boundsA.x), -(intersect.y - boundsA.y));
    matrixB.identity();
    matrixB.translate(-(intersect.x - boundsB.x), -(intersect.y - boundsB.y));

    // Brings framePixels up to date before they are read here and in turnedFrame.
    a.calcFrame(true);
    b.calcFrame(true);
    core::Ref<BitmapData> testA = a.framePixels;
    core::Ref<BitmapData> testB = b.framePixels;
    const int32_t overlapWidth = toInt(intersect.width);
    const int32_t overlapHeight = toInt(intersect.height);

    if (considerRotation) {
        testA = turnedFrame(a, boundsA);
        testB = turnedFrame(b, boundsB);
    }

    // From here on the bounds are the overlap in each test bitmap's own coordinates, no longer on
    // screen.
    boundsA = Rectangle(toInt(-matrixA.tx), toInt(-matrixA.ty), overlapWidth, overlapHeight);
    boundsB = Rectangle(toInt(-matrixB.tx), toInt(-matrixB.ty), overlapWidth, overlapHeight);

    bool hit = false;
    if (testA && testB) {
        // Pixel k of the overlap, row by row, in each test bitmap; pixels
        // outside a bitmap read as transparent.
        const int32_t ax = toInt(boundsA.x), ay = toInt(boundsA.y);
        const int32_t bx = toInt(boundsB.x), by = toInt(boundsB.y);
        // With an overlap 5 wide, k = 7 is column 2 of row 1. A tolerance of 0 or less accepts
        // transparent pixels too, so any overlap is then a hit.
        const auto hitAt = [&](int64_t k) {
            const auto col = static_cast<int32_t>(k % overlapWidth);
            const auto row = static_cast<int32_t>(k / overlapWidth);
            const auto alphaA = static_cast<int32_t>(testA->getPixel32(ax + col, ay + row) >> 24);
            const auto alphaB = static_cast<int32_t>(testB->getPixel32(bx + col, by + row) >> 24);
            return alphaA >= alphaTolerance && alphaB >= alphaTolerance;
        };
        // Every other pixel first: an overlap of any size is found sooner.
        const int64_t pixels = static_cast<int64_t>(overlapWidth) * overlapHeight;
        for (int64_t k = 0; k < pixels && !hit; k += 2) hit = hitAt(k);
        for (int64_t k = 1; k < pixels && !hit; k += 2) hit = hitAt(k);
    }

    // Unturned test bitmaps are the sprites' own framePixels and must not enter the pool, which
    // could dispose them or lend them out. The scan therefore ends through `hit` instead of
    // returning early.
    if (considerRotation) {
        OrbBitmapDataPool::put(testA);
        OrbBitmapDataPool::put(testB);
    }
    return hit;
}

bool OrbCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, OrbSprite* target, int32_t alphaTolerance) {
    if (!target) return false;
    OrbSprite& sprite = *target;
    if (!OrbMath::pointInCoordinates(pointX, pointY, toInt(std::floor(sprite.x)), toInt(std::floor(sprite.y)),
                                     toInt(sprite.get_width()), toInt(sprite.get_height())))
        return false;
    sprite.calcFrame(true);
    if (!sprite.framePixels) return false;
    const uint32_t pixel =
        sprite.framePixels->getPixel32(toInt(std::floor(pointX - sprite.x)), toInt(std::floor(pointY - sprite.y)));
    // The product is cut to an integer before the comparison: a pixel alpha of 200 at sprite alpha
    // 0.5 counts as 100, while 1 at 0.5 becomes 0 and misses a tolerance of 1.
    return toInt((pixel >> 24) * sprite.alpha) >= alphaTolerance;
}

core::Ref<group::OrbGroup> OrbCollision::createCameraWall(OrbCamera* camera, int32_t placement, int32_t thickness,
                                                          bool adjustWorldBounds) {
    auto walls = core::make<group::OrbGroup>(4);
    if (!camera) return walls;
    const double cx = camera->x, cy = camera->y;
    const int32_t w = camera->width, h = camera->height, t = thickness;
    const auto f = [](double v) { return toInt(std::floor(v)); };
    struct Wall {
        int32_t x, y, width, height;
    };
    Wall made[4];
    bool any = true;
    if (placement == CAMERA_WALL_INSIDE) {
        // The side walls are shortened by t at both ends, so they do not overlap the full-width
        // top and bottom. A 320 by 240 view at (0, 0) with t = 10 gets sides 220 high, starting at
        // y = 10.
        made[0] = {f(cx), f(cy + t), t, h - 2 * t};
        made[1] = {f(cx + w - t), f(cy + t), t, h - 2 * t};
        made[2] = {f(cx), f(cy), w, t};
        made[3] = {f(cx), f(cy + h - t), w, t};
    } else if (placement == CAMERA_WALL_OUTSIDE) {
        made[0] = {f(cx - t), f(cy), t, h};
        made[1] = {f(cx + w), f(cy), t, h};
        made[2] = {f(cx - t), f(cy - t), w + 2 * t, t};
        made[3] = {f(cx - t), f(cy + h), w + 2 * t, t};
    } else {
        any = false;
    }
    if (!any) return walls;
    if (adjustWorldBounds) {
        if (placement == CAMERA_WALL_INSIDE) {
            OrbG::worldBounds->set(cx, cy, w, h);
        } else {
            // The walls lie outside the view, so the bounds grow by t on each side: a 320 by 240
            // view with t = 10 gives 340 by 260.
            OrbG::worldBounds->set(cx - t, cy - t, w + 2 * t, h + 2 * t);
        }
    }
    for (const Wall& wall : made) walls->add(core::make<tile::OrbTileblock>(wall.x, wall.y, wall.width, wall.height));
    return walls;
}

}  // namespace orb::util
