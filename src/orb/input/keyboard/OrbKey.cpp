/*
 * Registers a key's name and its current and previous state, so each can be reached by name.
 */
#include "orb/input/keyboard/OrbKey.h"

namespace orb::input::keyboard {

CORE_DEFINE_CLASS(OrbKey, "orb.input.keyboard.OrbKey", core::Object, [](core::ClassInfo& c) {
    c.field("name", &OrbKey::name);
    c.field("current", &OrbKey::current);
    c.field("last", &OrbKey::last);
})

}  // namespace orb::input::keyboard
