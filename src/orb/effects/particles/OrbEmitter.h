#pragma once
// The emitter of plain particles (see OrbTypedEmitter).

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/effects/particles/OrbTypedEmitter.h"

namespace orb::effects::particles {

class OrbEmitter : public OrbTypedEmitter<OrbParticle> {
    CORE_CLASS(OrbEmitter)
public:
    explicit OrbEmitter(double x = 0, double y = 0, int32_t size = 0) : OrbTypedEmitter<OrbParticle>(x, y, size) {}
};

}  // namespace orb::effects::particles
