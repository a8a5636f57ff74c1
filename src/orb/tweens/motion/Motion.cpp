/*
 * Ties a tween's x and y to one weakly held object: setObject chooses it, and postUpdate does the
 * placing for this base and its subclasses, or nothing when there is no object.
 */
#include "orb/tweens/motion/Motion.h"

#include "orb/OrbObject.h"

namespace orb::tweens::motion {

Motion::Motion(const core::Ref<TweenOptions>& options) : OrbTween(options) {}

void Motion::destroy() {
    OrbTween::destroy();
    _object = nullptr;
}

void Motion::update() {
    OrbTween::update();
    postUpdate();
}

Motion& Motion::setObject(OrbObject* object) {
    _object = object;
    if (object) object->set_immovable(true);
    return *this;
}

void Motion::postUpdate() {
    if (OrbObject* object = _object.get()) {
        // The strong reference keeps the object alive until setPosition returns.
        core::Ref<OrbObject> held(object);
        held->setPosition(x, y);
    }
}

CORE_DEFINE_CLASS(Motion, "orb.tweens.motion.Motion", OrbTween, [](core::ClassInfo& c) {
    c.field("x", &Motion::x);
    c.field("y", &Motion::y);
    c.property("_object", [](core::Object& o) { return core::Value(static_cast<Motion&>(o)._object.get()); });
})

}  // namespace orb::tweens::motion
