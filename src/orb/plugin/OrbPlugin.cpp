/*
 * Registers the state-switch and resize hooks so they can be called by name.
 */
#include "orb/plugin/OrbPlugin.h"

namespace orb::plugin {

CORE_DEFINE_CLASS(OrbPlugin, "orb.plugin.OrbPlugin", OrbBasic, [](core::ClassInfo& c) {
    c.function("onStateSwitch", &OrbPlugin::onStateSwitch);
    c.function("onResize", &OrbPlugin::onResize);
})

}  // namespace orb::plugin
