/*
 * Publishes the engine-wide signals as named fields of the class. The signal objects themselves
 * are created with the front end, so listeners can attach as soon as it is constructed, and
 * nothing here dispatches them.
 */
#include "orb/system/frontEnds/SignalFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(SignalFrontEnd, "orb.system.frontEnds.SignalFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.field("stateSwitched", &SignalFrontEnd::stateSwitched);
    c.field("gameResized", &SignalFrontEnd::gameResized);
    c.field("gameReset", &SignalFrontEnd::gameReset);
    c.field("gameStarted", &SignalFrontEnd::gameStarted);
    c.field("preUpdate", &SignalFrontEnd::preUpdate);
    c.field("postUpdate", &SignalFrontEnd::postUpdate);
    c.field("preDraw", &SignalFrontEnd::preDraw);
    c.field("postDraw", &SignalFrontEnd::postDraw);
    c.field("focusGained", &SignalFrontEnd::focusGained);
    c.field("focusLost", &SignalFrontEnd::focusLost);
})

}  // namespace orb::system::frontEnds
