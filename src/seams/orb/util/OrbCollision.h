#pragma once
// Stand-in for the pixel-perfect collision test (see src/seams/README.md).

#include <cstdint>

namespace orb {
class OrbCamera;
class OrbSprite;
}  // namespace orb

namespace orb::util {

class OrbCollision {
public:
    // Whether the two sprites' opaque pixels touch; this stand-in finds none.
    static bool pixelPerfectCheck(OrbSprite* contact, OrbSprite* target, int32_t alphaTolerance = 255,
                                  OrbCamera* camera = nullptr) {
        (void)contact, (void)target, (void)alphaTolerance, (void)camera;
        return false;
    }
};

}  // namespace orb::util
