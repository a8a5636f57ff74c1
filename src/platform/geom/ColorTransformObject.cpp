/*
 * Makes the numbers of the wrapped ColorTransform reachable by property name. A table pairs each
 * name with a pointer to member, and the class definition walks it to register a getter and a
 * setter per row, so both work directly on the object's own value.
 */
#include "platform/geom/ColorTransformObject.h"

namespace platform::geom {

namespace {

struct ColorTransformChannel {
    const char* name;
    double ColorTransform::*member;
};

// A field missing here cannot be reached by name.
constexpr ColorTransformChannel kColorTransformChannels[] = {
    {"redMultiplier", &ColorTransform::redMultiplier},   {"greenMultiplier", &ColorTransform::greenMultiplier},
    {"blueMultiplier", &ColorTransform::blueMultiplier}, {"alphaMultiplier", &ColorTransform::alphaMultiplier},
    {"redOffset", &ColorTransform::redOffset},           {"greenOffset", &ColorTransform::greenOffset},
    {"blueOffset", &ColorTransform::blueOffset},         {"alphaOffset", &ColorTransform::alphaOffset},
};

}  // namespace

CORE_DEFINE_CLASS(ColorTransformObject, "platform.geom.ColorTransformObject", core::Object, [](core::ClassInfo& c) {
    for (const ColorTransformChannel& channel : kColorTransformChannels) {
        // Captured by value in both accessors, which run after this loop has ended.
        const auto member = channel.member;
        c.property(
            channel.name,
            [member](core::Object& o) { return core::Value(static_cast<ColorTransformObject&>(o).value.*member); },
            [member](core::Object& o, const core::Value& v) {
                static_cast<ColorTransformObject&>(o).value.*member = v.asFloat();
            });
    }
})

}  // namespace platform::geom
