#include "orb/OrbG.h"

#include "orb/OrbCamera.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/util/OrbRect.h"
#include "orb/util/OrbSave.h"

namespace orb {

// Defined in the order the registry builds them: the plain values, then the
// front ends (the plugin front end installs the path, timer and tween
// managers as it is built).
double OrbG::timeScale = 1.0;
double OrbG::elapsed = 0;
core::Ref<util::OrbSave> OrbG::save = core::make<util::OrbSave>();
core::Ref<system::frontEnds::DebuggerFrontEnd> OrbG::debugger = core::make<system::frontEnds::DebuggerFrontEnd>();
core::Ref<system::frontEnds::PluginFrontEnd> OrbG::plugins = core::make<system::frontEnds::PluginFrontEnd>();
core::Ref<OrbCamera> OrbG::camera;
core::Ref<util::OrbRect> OrbG::worldBounds = core::make<util::OrbRect>();

}  // namespace orb
