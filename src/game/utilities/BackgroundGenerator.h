#pragma once
// What the arena shows behind and around the knights: a star field of 200
// particles streamed over the whole screen, drifting against the knights'
// motion; a black frame around the screen; and just inside it the glowing
// edge, a 2-pixel line that flashes in the killer's colour at every kill and
// fades back to a faint glow. Two painted backgrounds, a still one and a
// slowly wandering one, are also on offer.
//
// Used through its statics only. Every generator call replaces the sprites
// it keeps (the latest canvas, emitter, star and glowing edge) until
// releaseSprites lets them go, and every
// MakeGlowingEdge adds another black frame to the screen-border layer of
// the running match, which must exist by then. The glow fades on the tween
// library's clock; the stars move on game time.

#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/Record.h"
#include "orb/effects/particles/OrbTypedEmitter.h"

namespace objects {
class Player;
}
namespace orb {
class OrbSprite;
}
namespace orb::group {
class OrbGroup;
}

namespace utilities {

namespace extensionClasses {
class OrbParticleExt;
}

class BackgroundGenerator {
public:
    BackgroundGenerator() = delete;

    static constexpr int32_t STAR_COUNT = 200;

    // The sprite of the last painted background.
    static core::Ref<orb::OrbSprite> canvas;
    // The four lines of the latest MakeGlowingEdge (top, left, bottom,
    // right); empty until the first.
    static std::vector<core::Ref<orb::OrbSprite>> glowingEdges;
    // The end values of the glow's fade: one record, made at the first
    // flash (or readyGlowingEdge), for every fade the lines run (a tween
    // only reads it).
    static core::Ref<core::Record> glowFadeEnd;
    static int32_t edgeWidth;
    static int32_t edgeHeight;
    static int32_t glowingEdgeThickness;
    // The emitter of the latest star field.
    static core::Ref<orb::effects::particles::OrbTypedEmitter<>> emitter;
    // The last star made.
    static core::Ref<extensionClasses::OrbParticleExt> pixel;

    // A new group of the streaming star field and the glowing edge; also
    // adds a black frame to the screen-border layer.
    static core::Ref<orb::group::OrbGroup> GenerateEmitterBackground();
    // Adds the black frame to the screen-border layer and makes four new
    // white lines (added nowhere: the generators add them to their groups).
    static void MakeGlowingEdge();
    // Flashes the glowing edge in the player's colour (black for an id
    // outside the colours) and fades it to a faint glow.
    static void SetGlowingEdge(int32_t playerID);
    // Makes now what the first SetGlowingEdge of the latest lines makes:
    // the fade's end values and the block its tweens' weak handles to the
    // lines share.
    static void readyGlowingEdge();
    // The knights every star follows.
    static void SetPlayersForParticles(const std::vector<core::Ref<objects::Player>>& players);
    // A new group of a still painted star field and the glowing edge.
    static core::Ref<orb::group::OrbGroup> GenerateBackground();
    // A new group of a painted field twice the screen's size that wanders
    // about until its tweens are stopped.
    static core::Ref<orb::group::OrbGroup> GenerateBackgroundMovingFancyCrazyWhat();
    // Starts the next leg of the wandering.
    static void MoveTweenLoop();

    // Lets go of the kept sprites (canvas, emitter with its stars, glowing
    // edge and its fade's record) and the knights the stars follow. The
    // state that generated them calls it from its destroy, after its groups
    // destroyed the sprites: a state that is gone keeps nothing alive
    // through these statics.
    static void releaseSprites();
    // releaseSprites, and the sizes at their start values. For tests.
    static void resetForTests();
};

}  // namespace utilities
