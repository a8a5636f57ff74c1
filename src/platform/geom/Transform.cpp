/*
 * Passes a display object's colour transform in and out by value: reading wraps the current one in
 * a new ColorTransformObject, and setting hands the wrapped value to the display object, which
 * this Transform keeps a reference to.
 */
#include "platform/geom/Transform.h"

#include "core/Error.h"
#include "platform/display/DisplayObject.h"

namespace platform::geom {

CORE_DEFINE_CLASS(Transform, "platform.geom.Transform", core::Object, [](core::ClassInfo& c) {
    c.accessor("colorTransform", &Transform::get_colorTransform, &Transform::set_colorTransform);
})

Transform::Transform(display::DisplayObject& object) : _object(&object) {}

core::Ref<ColorTransformObject> Transform::get_colorTransform() const {
    return core::make<ColorTransformObject>(_object->get_colorTransform());
}

void Transform::set_colorTransform(core::Ref<ColorTransformObject> colorTransform) {
    // Has to come before the next line, which reads through the reference.
    if (!colorTransform) throw core::Error("Transform.colorTransform: give a ColorTransformObject, not null");
    _object->set_colorTransform(colorTransform->value);
}

}  // namespace platform::geom
