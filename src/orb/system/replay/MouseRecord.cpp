/*
 * Holds the mouse's position in the inherited point and adds only the button and wheel to it.
 */
#include "orb/system/replay/MouseRecord.h"

namespace orb::system::replay {

MouseRecord::MouseRecord(int32_t x, int32_t y, int32_t button, int32_t wheel) : button(button), wheel(wheel) {
    set(x, y);
}

CORE_DEFINE_CLASS(MouseRecord, "orb.system.replay.MouseRecord", util::OrbPoint, [](core::ClassInfo& c) {
    c.field("button", &MouseRecord::button);
    c.field("wheel", &MouseRecord::wheel);
})

}  // namespace orb::system::replay
