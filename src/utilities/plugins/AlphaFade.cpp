/*
 * Defines AlphaFade's class information, naming OrbPlugin as its base.
 */
#include "utilities/plugins/AlphaFade.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(AlphaFade, "utilities.plugins.AlphaFade", orb::plugin::OrbPlugin)

}  // namespace utilities::plugins
