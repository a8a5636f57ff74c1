/*
 * Registers a recorded key's code and state by name with the class information.
 */
#include "orb/system/replay/CodeValuePair.h"

namespace orb::system::replay {

CORE_DEFINE_CLASS(CodeValuePair, "orb.system.replay.CodeValuePair", core::Object, [](core::ClassInfo& c) {
    c.field("code", &CodeValuePair::code);
    c.field("value", &CodeValuePair::value);
})

}  // namespace orb::system::replay
