/*
 * Joins the version numbers into the engine's version text and registers the record's fields by
 * name.
 */
#include "orb/system/OrbVersion.h"

#include "core/Number.h"

namespace orb::system {

std::string OrbVersion::toString() const {
    std::string text =
        "Pomrelwick " + core::formatInt(major) + "." + core::formatInt(minor) + "." + core::formatInt(patch);
    // With numbers 1, 2, 3 and patch text beta, the result ends in 1.2.3-beta; an empty text adds
    // no dash.
    if (!patchVersion.empty()) text += "-" + patchVersion;
    return text;
}

CORE_DEFINE_CLASS(OrbVersion, "orb.system.OrbVersion", core::Object, [](core::ClassInfo& c) {
    c.field("major", &OrbVersion::major);
    c.field("minor", &OrbVersion::minor);
    c.field("patch", &OrbVersion::patch);
    c.field("patchVersion", &OrbVersion::patchVersion);
})

}  // namespace orb::system
