/*
 * Defines Shake's class information, naming OrbPlugin as its base.
 */
#include "utilities/plugins/Shake.h"

namespace utilities::plugins {

CORE_DEFINE_CLASS(Shake, "utilities.plugins.Shake", orb::plugin::OrbPlugin)

}  // namespace utilities::plugins
