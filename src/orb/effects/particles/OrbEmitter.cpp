/*
 * Registers the plain particle emitter under its typed emitter base.
 */
#include "orb/effects/particles/OrbEmitter.h"

namespace orb::effects::particles {

CORE_DEFINE_CLASS(OrbEmitter, "orb.effects.particles.OrbEmitter", OrbTypedEmitter<OrbParticle>)

}  // namespace orb::effects::particles
