/*
 * Implements the life cycle of an engine object through its flags. The destroy, kill and revive
 * methods change the flags through the virtual setters, so a subclass that overrides a setter
 * takes part in each change. The class description at the end makes the same fields and methods
 * reachable by name.
 */
#include "orb/OrbBasic.h"

#include <vector>

#include "motion/Animator.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbStringUtil.h"
#include "orb/util/ReflectedProperty.h"

namespace orb {

void OrbBasic::destroy() {
    // A destroyed object is no longer animated: the tween library's tweens of
    // it stop without their handlers, which may belong to what is being
    // destroyed with it.
    if (!motion::Animator::targetLibraries.empty() && motion::Animator::getLibrary(this, false)) {
        motion::Animator::stop(core::Ref<core::Object>(this), core::Value(), false, false);
    }
    // Comes after the tweens are stopped. The alive flag is left as it was; kill is what clears
    // both.
    set_exists(false);
}

// Touches neither active nor visible and releases nothing, so revive can bring the object back as
// it was.
void OrbBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void OrbBasic::revive() {
    set_alive(true);
    set_exists(true);
}

// Each setter returns the value it stored. An override must still store the flag, since the fields
// are read directly.
bool OrbBasic::set_visible(bool value) { return visible = value; }
bool OrbBasic::set_active(bool value) { return active = value; }
bool OrbBasic::set_exists(bool value) { return exists = value; }
bool OrbBasic::set_alive(bool value) { return alive = value; }

std::string OrbBasic::toString() const {
    using util::LabelValuePair;
    return util::OrbStringUtil::getDebugString(
        {LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}

CORE_DEFINE_CLASS(OrbBasic, "orb.OrbBasic", core::Object, [](core::ClassInfo& c) {
    c.field("ID", &OrbBasic::ID);
    // The flags are registered together with their setters, unlike ID, which is a plain field.
    util::fieldWithSetter(c, "active", &OrbBasic::active, &OrbBasic::set_active);
    util::fieldWithSetter(c, "visible", &OrbBasic::visible, &OrbBasic::set_visible);
    util::fieldWithSetter(c, "alive", &OrbBasic::alive, &OrbBasic::set_alive);
    util::fieldWithSetter(c, "exists", &OrbBasic::exists, &OrbBasic::set_exists);
    // Registered with a getter only.
    c.property("collisionType", [](core::Object& o) { return core::Value(static_cast<OrbBasic&>(o).collisionType); });
    // Pointers to virtual methods dispatch on the object's actual class, so a call through them
    // reaches a subclass's override.
    c.function("destroy", &OrbBasic::destroy);
    c.function("kill", &OrbBasic::kill);
    c.function("revive", &OrbBasic::revive);
    c.function("update", &OrbBasic::update);
    c.function("draw", &OrbBasic::draw);
    c.function("set_visible", &OrbBasic::set_visible);
    c.function("set_active", &OrbBasic::set_active);
    c.function("set_exists", &OrbBasic::set_exists);
    c.function("set_alive", &OrbBasic::set_alive);
    c.function("toString", &OrbBasic::toString);
})

}  // namespace orb
