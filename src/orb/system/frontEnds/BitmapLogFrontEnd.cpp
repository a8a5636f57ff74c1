/*
 * Registers the do-nothing bitmap log class under its dotted name.
 */
#include "orb/system/frontEnds/BitmapLogFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(BitmapLogFrontEnd, "orb.system.frontEnds.BitmapLogFrontEnd", core::Object)

}  // namespace orb::system::frontEnds
