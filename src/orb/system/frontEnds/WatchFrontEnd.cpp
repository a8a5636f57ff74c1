#include "orb/system/frontEnds/WatchFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(WatchFrontEnd, "orb.system.frontEnds.WatchFrontEnd", core::Object)

}  // namespace orb::system::frontEnds
