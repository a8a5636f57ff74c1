/*
 * Registers the logo's class by name; its constructor does the loading.
 */
#include "orb/system/GraphicLogo.h"

namespace orb::system {

CORE_DEFINE_CLASS(GraphicLogo, "orb.system.GraphicLogo", EmbeddedBitmapData)

}  // namespace orb::system
