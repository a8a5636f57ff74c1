#include "orb/system/frontEnds/DebuggerFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(DebuggerFrontEnd, "orb.system.frontEnds.DebuggerFrontEnd", core::Object,
                  [](core::ClassInfo& c) { c.field("precision", &DebuggerFrontEnd::precision); })

}  // namespace orb::system::frontEnds
