/*
 * Registers DebuggerLayout under its dotted name, as a child of DebuggerEnumValue.
 */
#include "orb/system/debug/DebuggerLayout.h"

namespace orb::system::debug {

CORE_DEFINE_CLASS(DebuggerLayout, "orb.system.debug.DebuggerLayout", DebuggerEnumValue)

}  // namespace orb::system::debug
