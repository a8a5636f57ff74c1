#pragma once
// A background that paints one colour, with its alpha, over the whole view of
// every camera it is drawn into: a sprite whose picture is a single pixel of
// its own (its cache entry is unique), stretched by its draw over each
// visible camera with one tile, wherever the camera looks. Writing pixel
// (0, 0) of its `pixels` sets the colour; it starts transparent. A sub-state
// owns one as its background.

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace orb::system {

class OrbBGSprite : public OrbSprite {
    CORE_CLASS(OrbBGSprite)
public:
    OrbBGSprite();

    // One tile per visible, existing camera, covering exactly its view; the
    // sprite's position, scale and angle play no part, and its alpha is not
    // multiplied by the camera's.
    void draw() override;
};

}  // namespace orb::system
