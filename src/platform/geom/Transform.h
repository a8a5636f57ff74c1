#pragma once
// The transform of one display object, as code that works by property name
// reaches it ("transform" of a display object, then its "colorTransform").
// Each read of a display object's transform makes a new Transform; it refers
// to the object, so what is set through it changes the object at once.

#include "core/ClassInfo.h"
#include "platform/geom/ColorTransformObject.h"

namespace platform::display {
class DisplayObject;
}

namespace platform::geom {

class Transform : public core::Object {
    CORE_CLASS(Transform)
public:
    explicit Transform(display::DisplayObject& object);

    // A copy of the object's colour transform: changing it changes nothing
    // until it is set again.
    core::Ref<ColorTransformObject> get_colorTransform() const;
    // Copies the values into the object's colour transform. Raises
    // core::Error for null.
    void set_colorTransform(core::Ref<ColorTransformObject> colorTransform);

private:
    core::Ref<display::DisplayObject> _object;
};

}  // namespace platform::geom
