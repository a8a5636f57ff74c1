/*
 * Registers ButtonAlignment under its dotted name, as a child of DebuggerEnumValue.
 */
#include "orb/system/debug/ButtonAlignment.h"

namespace orb::system::debug {

CORE_DEFINE_CLASS(ButtonAlignment, "orb.system.debug.ButtonAlignment", DebuggerEnumValue)

}  // namespace orb::system::debug
