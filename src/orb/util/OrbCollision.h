#pragma once
// Pixel-exact overlap tests (two sprites' current frames on screen, with
// rotation; a point against one sprite) and the camera walls. Static only;
// the scratch values of the last call stay in the statics, so the tests are
// not re-entrant. Rotated frames are drawn into bitmaps from the bitmap pool
// and given back after the test.

#include <cstdint>

#include "core/Object.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace orb {
class OrbCamera;
class OrbSprite;
}  // namespace orb
namespace orb::group {
class OrbGroup;
}

namespace orb::util {

class OrbCollision {
public:
    OrbCollision() = delete;

    // Placements of createCameraWall.
    static constexpr int32_t CAMERA_WALL_OUTSIDE = 0;
    static constexpr int32_t CAMERA_WALL_INSIDE = 1;

    static platform::geom::Point pointA, pointB;
    static platform::geom::Point centerA, centerB;
    static platform::geom::Matrix matrixA, matrixB;
    static platform::geom::Matrix testMatrix;
    static platform::geom::Rectangle boundsA, boundsB;

    // Whether the visible pixels (alpha at least the tolerance in both
    // frames) of the two sprites' current frames overlap on the camera
    // (OrbG::camera when null). The sprites' alpha, visibility, colour and
    // scale play no part. False without any camera.
    static bool pixelPerfectCheck(OrbSprite* contact, OrbSprite* target, int32_t alphaTolerance = 1,
                                  OrbCamera* camera = nullptr);
    // Whether the point lies on a pixel of the sprite's hitbox whose alpha,
    // scaled by the sprite's alpha, reaches the tolerance.
    static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, OrbSprite* target, int32_t alphaTolerance = 1);
    // Four solid, immovable blocks around (outside) or along the inside of
    // the camera's view, in a group of four; with adjustWorldBounds the world
    // bounds take the walled area. Any other placement makes no walls.
    static core::Ref<group::OrbGroup> createCameraWall(OrbCamera* camera, int32_t placement, int32_t thickness,
                                                       bool adjustWorldBounds = false);
};

}  // namespace orb::util
