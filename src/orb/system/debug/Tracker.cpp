/*
 * Registers Tracker under its dotted name, as a child of Watch.
 */
#include "orb/system/debug/Tracker.h"

namespace orb::system::debug {

CORE_DEFINE_CLASS(Tracker, "orb.system.debug.Tracker", Watch)

}  // namespace orb::system::debug
