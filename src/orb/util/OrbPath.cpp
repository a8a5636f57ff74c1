#include "orb/util/OrbPath.h"

#include "orb/plugin/PathManager.h"

namespace orb::util {

constinit core::Ref<plugin::PathManager> OrbPath::manager;

CORE_DEFINE_CLASS(OrbPath, "orb.util.OrbPath", core::Object, [](core::ClassInfo& c) {
    c.field("active", &OrbPath::active);
    c.field("_inManager", &OrbPath::_inManager);
    c.function("update", &OrbPath::update);
    c.function("destroy", &OrbPath::destroy);
})

}  // namespace orb::util
