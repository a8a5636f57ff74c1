/*
 * Registers the minimise button's picture class by its dotted name, deriving from
 * EmbeddedBitmapData.
 */
#include "orb/system/debug/_Stats/GraphicMinimizeButton.h"

namespace orb::system::debug::_Stats {

CORE_DEFINE_CLASS(GraphicMinimizeButton, "orb.system.debug._Stats.GraphicMinimizeButton", EmbeddedBitmapData)

}  // namespace orb::system::debug::_Stats
