/*
 * Ages a launched particle and derives its look from the share of life used up. The emitter first
 * calls reset, which restores neutral values, and then writes the start values and ranges that
 * update reads each step. Aging comes before the sprite's own update, which is skipped once the
 * particle has died.
 */
#include "orb/effects/particles/OrbParticle.h"

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/util/OrbPoint.h"

namespace orb::effects::particles {

OrbParticle::OrbParticle() : OrbParticle(ParticleDeferred{}) { constructParticle(); }

OrbParticle::OrbParticle(ParticleDeferred) : OrbSprite(Deferred{}) {}

// Builds an empty sprite at the origin and then marks it as not existing, so the group can hand it
// out for launch.
void OrbParticle::constructParticle() {
    construct(0, 0, 0, 0);
    exists = false;
}

void OrbParticle::reset(double newX, double newY) {
    OrbSprite::reset(newX, newY);
    set_alpha(1);
    scale->set(1, 1);
    set_color(0xFFFFFF);
}

void OrbParticle::update() {
    if (lifespan > 0) {
        lifespan -= OrbG::elapsed;
        if (lifespan <= 0) kill();
        // With 1.5 of 2 seconds left the ratio is 0.25, so an alpha going from 1 to 0 (range -1)
        // is now 0.75. On the dying step the ratio reaches 1 or slightly more.
        const double ratio = 1 - lifespan / maxLifespan;
        if (useFading) set_alpha(rangeAlpha * ratio + startAlpha);
        if (useScaling) {
            scale->set_y(rangeScale * ratio + startScale);
            scale->set_x(scale->y);
        }
        if (useColoring) {
            const int32_t red = core::floatToInt((rangeRed * ratio + startRed) * 255);
            const int32_t green = core::floatToInt((rangeGreen * ratio + startGreen) * 255);
            const int32_t blue = core::floatToInt((rangeBlue * ratio + startBlue) * 255);
            // Packs the channels as 0xRRGGBB.
            set_color(core::shiftLeft(red, 16) | core::shiftLeft(green, 8) | blue);
        }
        // This flip comes before the landing code: a spin of 100 becomes -100 here, and a landing
        // bounce with elasticity 0.5 then makes it 50.
        if (touching != NONE && angularVelocity != 0) angularVelocity = -angularVelocity;
        if (acceleration->y > 0) {
            if (touching & FLOOR) {
                drag->set_x(friction);
                // Just landed: a fast fall bounces the spin, a slow one stops.
                if (!(wasTouching & FLOOR)) {
                    // Negative is upward, so this asks whether the rebound is strong enough:
                    // elasticity 0.5 needs a speed beyond -5.
                    if (velocity->y < -10 * elasticity) {
                        if (angularVelocity != 0) angularVelocity = -(elasticity * angularVelocity);
                    } else {
                        velocity->set_y(0);
                        angularVelocity = 0;
                    }
                }
            } else {
                drag->set_x(0);
            }
        }
    }
    if (exists && alive) OrbSprite::update();
}

CORE_DEFINE_CLASS(OrbParticle, "orb.effects.particles.OrbParticle", OrbSprite, [](core::ClassInfo& c) {
    c.field("lifespan", &OrbParticle::lifespan);
    c.field("friction", &OrbParticle::friction);
    c.field("useFading", &OrbParticle::useFading);
    c.field("useScaling", &OrbParticle::useScaling);
    c.field("useColoring", &OrbParticle::useColoring);
    c.field("maxLifespan", &OrbParticle::maxLifespan);
    c.field("startAlpha", &OrbParticle::startAlpha);
    c.field("rangeAlpha", &OrbParticle::rangeAlpha);
    c.field("startScale", &OrbParticle::startScale);
    c.field("rangeScale", &OrbParticle::rangeScale);
    c.function("onEmit", &OrbParticle::onEmit);
})

}  // namespace orb::effects::particles
