#pragma once
// Stand-in for the engine's particle (see src/seams/README.md): a sprite that
// does not exist until an emitter launches it, then counts its life down by
// the step's elapsed time and is killed when it runs out. A particle with no
// life (0 or less) is not aged.

#include "orb/OrbG.h"
#include "orb/OrbSprite.h"

namespace orb::effects::particles {

class OrbParticle : public OrbSprite {
public:
    OrbParticle() { exists = false; }

    // Seconds left to live.
    double lifespan = 0;
    // The life given at emission.
    double maxLifespan = 0;

    void update() override {
        if (lifespan > 0) {
            lifespan -= OrbG::elapsed;
            if (lifespan <= 0) kill();
        }
        if (exists && alive) OrbSprite::update();
    }
    // Revived at (x, y) at rest, opaque and white.
    void reset(double x, double y) override {
        OrbSprite::reset(x, y);
        set_alpha(1);
        set_color(0xFFFFFF);
    }
    virtual void onEmit() {}
};

}  // namespace orb::effects::particles
