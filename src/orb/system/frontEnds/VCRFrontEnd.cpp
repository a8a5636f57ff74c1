#include "orb/system/frontEnds/VCRFrontEnd.h"

namespace orb::system::frontEnds {

CORE_DEFINE_CLASS(VCRFrontEnd, "orb.system.frontEnds.VCRFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.field("paused", &VCRFrontEnd::paused);
    c.field("stepRequested", &VCRFrontEnd::stepRequested);
    c.function("pause", &VCRFrontEnd::pause);
    c.function("resume", &VCRFrontEnd::resume);
})

}  // namespace orb::system::frontEnds
