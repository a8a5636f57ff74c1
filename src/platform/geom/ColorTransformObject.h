#pragma once
// A colour transform as a shared object, for code that reaches colour
// transforms by name (tweens): its eight numbers are the properties
// "redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
// "redOffset", "greenOffset", "blueOffset" and "alphaOffset". A new one is the
// identity. Display objects keep their colour transform as a value; a
// Transform hands out and takes copies of it in this form.

#include "core/ClassInfo.h"
#include "platform/geom/ColorTransform.h"

namespace platform::geom {

class ColorTransformObject : public core::Object {
    CORE_CLASS(ColorTransformObject)
public:
    ColorTransformObject() = default;
    explicit ColorTransformObject(const ColorTransform& value) : value(value) {}

    ColorTransform value;
};

}  // namespace platform::geom
