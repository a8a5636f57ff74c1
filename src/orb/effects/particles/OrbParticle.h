#pragma once
// A particle: a sprite that an emitter launches and that then ages on its
// own. While it has life left it counts it down by the step's elapsed time,
// and its alpha, scale and colour follow the share of its life that has
// passed; on a floor (with gravity) it takes friction and bounces its spin;
// when its life runs out it is killed, and the emitter's recycle hands it
// out again. A particle with no life (0 or less) is not aged at all.
//
// A new particle does not exist until emitted. Game particles derive from it
// and put their own launch behaviour in onEmit.

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"
#include "orb/interfaces/IOrbParticle.h"

namespace orb::effects::particles {

class OrbParticle : public OrbSprite, public interfaces::IOrbParticle {
    CORE_CLASS(OrbParticle)
public:
    OrbParticle();

    // Seconds left to live.
    double lifespan = 0;
    // Horizontal drag while resting on a floor.
    double friction = 500;
    bool useFading = false;
    bool useScaling = false;
    bool useColoring = false;
    // The life given at emission.
    double maxLifespan = 0;
    double startAlpha = 0;
    // End minus start.
    double rangeAlpha = 0;
    double startScale = 0;
    double rangeScale = 0;
    // Colour components as fractions (1 is 255).
    double startRed = 0;
    double startGreen = 0;
    double startBlue = 0;
    double rangeRed = 0;
    double rangeGreen = 0;
    double rangeBlue = 0;

    // Ages the particle, then (while it lives) the sprite's update.
    void update() override;
    // Revived at (x, y) at rest, opaque, unscaled and white.
    void reset(double x, double y) override;
    void onEmit() override {}

protected:
    struct ParticleDeferred {};
    // Start values only: a subclass ends its constructor with constructParticle.
    explicit OrbParticle(ParticleDeferred);
    void constructParticle();
};

}  // namespace orb::effects::particles
