/*
 * Registers the console class under its dotted name, with autoPause as its one named field.
 */
#include "orb/system/frontEnds/ConsoleFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(ConsoleFrontEnd, "orb.system.frontEnds.ConsoleFrontEnd", core::Object,
                  [](core::ClassInfo& c) { c.field("autoPause", &ConsoleFrontEnd::autoPause); })

}  // namespace orb::system::frontEnds
