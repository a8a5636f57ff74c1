/*
 * Defines the options record's runtime class information, registering no fields in it.
 */
#include "orb/tweens/TweenOptions.h"

namespace orb::tweens {

CORE_DEFINE_CLASS(TweenOptions, "orb.tweens.TweenOptions", core::Object)

}  // namespace orb::tweens
