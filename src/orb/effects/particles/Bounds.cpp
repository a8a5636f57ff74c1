/*
 * Registers both ends of a range by name, for access through class info.
 */
#include "orb/effects/particles/Bounds.h"

namespace orb::effects::particles {

CORE_DEFINE_CLASS(Bounds, "orb.effects.particles.Bounds", core::Object, [](core::ClassInfo& c) {
    c.field("min", &Bounds::min);
    c.field("max", &Bounds::max);
})

}  // namespace orb::effects::particles
