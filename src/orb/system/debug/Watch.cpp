/*
 * Registers Watch under its dotted name, as a child of Window.
 */
#include "orb/system/debug/Watch.h"

namespace orb::system::debug {

CORE_DEFINE_CLASS(Watch, "orb.system.debug.Watch", Window)

}  // namespace orb::system::debug
