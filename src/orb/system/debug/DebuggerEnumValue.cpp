/*
 * Registers the base of the debugger's enumerations and builds their text, such as
 * "DebuggerLayout.MICRO".
 */
#include "orb/system/debug/DebuggerEnumValue.h"

namespace orb::system::debug {

CORE_DEFINE_CLASS(DebuggerEnumValue, "orb.system.debug.DebuggerEnumValue", core::Object)

std::string DebuggerEnumValue::toString() const { return std::string(_enumeration) + "." + _name; }

}  // namespace orb::system::debug
