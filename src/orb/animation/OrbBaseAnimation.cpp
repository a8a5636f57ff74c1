/*
 * Stores an animation's frame index and passes it on to the controller, which it reaches through a
 * back pointer that destroy clears.
 */
#include "orb/animation/OrbBaseAnimation.h"

#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"

namespace orb::animation {

OrbBaseAnimation::OrbBaseAnimation(OrbAnimationController* parent, std::string name)
    : parent(parent), name(std::move(name)) {}

int32_t OrbBaseAnimation::set_curIndex(int32_t value) {
    curIndex = value;
    // With no parent, as after destroy, the index is only stored.
    if (parent && static_cast<OrbBaseAnimation*>(parent->_curAnim.get()) == this) parent->set_frameIndex(value);
    return value;
}

void OrbBaseAnimation::destroy() {
    parent = nullptr;
    name.clear();
}

core::Ref<OrbBaseAnimation> OrbBaseAnimation::clone(OrbAnimationController*) { return nullptr; }

CORE_DEFINE_CLASS(OrbBaseAnimation, "orb.animation.OrbBaseAnimation", core::Object, [](core::ClassInfo& c) {
    c.field("name", &OrbBaseAnimation::name);
    // The setter goes through the virtual set_curIndex, so a write by name follows the same
    // display rule as a direct call.
    c.property(
        "curIndex", [](core::Object& o) { return core::Value(static_cast<OrbBaseAnimation&>(o).curIndex); },
        [](core::Object& o, const core::Value& v) { static_cast<OrbBaseAnimation&>(o).set_curIndex(v.asInt()); });
})

}  // namespace orb::animation
