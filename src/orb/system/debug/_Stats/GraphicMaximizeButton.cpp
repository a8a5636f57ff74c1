/*
 * Registers the maximise button's picture class by its dotted name, deriving from
 * EmbeddedBitmapData.
 */
#include "orb/system/debug/_Stats/GraphicMaximizeButton.h"

namespace orb::system::debug::_Stats {

CORE_DEFINE_CLASS(GraphicMaximizeButton, "orb.system.debug._Stats.GraphicMaximizeButton", EmbeddedBitmapData)

}  // namespace orb::system::debug::_Stats
