/*
 * Stores a tracker profile and makes it readable by name and as debug text. The two lists are
 * shared references, so a later change to a list made elsewhere shows in the profile too.
 */
#include "orb/system/debug/TrackerProfile.h"

#include <utility>
#include <vector>

#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbStringUtil.h"

namespace orb::system::debug {

TrackerProfile::TrackerProfile(const core::ClassInfo* objectClass, core::Ref<core::Array> variables,
                               core::Ref<core::Array> extensions)
    : objectClass(objectClass), variables(std::move(variables)), extensions(std::move(extensions)) {}

// Pairs each list with its label and leaves the layout of the text to getDebugString.
std::string TrackerProfile::toString() const {
    std::vector<core::Ref<util::LabelValuePair>> pairs;
    pairs.push_back(util::LabelValuePair::weak("variables", core::Value(variables)));
    pairs.push_back(util::LabelValuePair::weak("extensions", core::Value(extensions)));
    return util::OrbStringUtil::getDebugString(pairs);
}

CORE_DEFINE_CLASS(TrackerProfile, "orb.system.debug.TrackerProfile", core::Object, [](core::ClassInfo& c) {
    // A class pointer cannot be handed out as a dynamic value, so the class travels as its
    // registered name. Null stands for no class both ways, and a written name is looked up among
    // the registered classes.
    c.property(
        "objectClass",
        [](core::Object& o) {
            const core::ClassInfo* cls = static_cast<TrackerProfile&>(o).objectClass;
            return cls ? core::Value(cls->name()) : core::Value();
        },
        [](core::Object& o, const core::Value& v) {
            static_cast<TrackerProfile&>(o).objectClass = v.isNull() ? nullptr : core::ClassInfo::find(v.toString());
        });
    c.field("variables", &TrackerProfile::variables);
    c.field("extensions", &TrackerProfile::extensions);
})

}  // namespace orb::system::debug
