/*
 * Publishes the debugger settings by name: precision is a plain field, while drawDebug and visible
 * are each paired with their setter, and resetLayout is listed as callable although its body is
 * empty.
 */
#include "orb/system/frontEnds/DebuggerFrontEnd.h"

#include "orb/util/ReflectedProperty.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(DebuggerFrontEnd, "orb.system.frontEnds.DebuggerFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.field("precision", &DebuggerFrontEnd::precision);
    util::fieldWithSetter(c, "drawDebug", &DebuggerFrontEnd::drawDebug, &DebuggerFrontEnd::set_drawDebug);
    util::fieldWithSetter(c, "visible", &DebuggerFrontEnd::visible, &DebuggerFrontEnd::set_visible);
    c.function("resetLayout", &DebuggerFrontEnd::resetLayout);
})

}  // namespace orb::system::frontEnds
