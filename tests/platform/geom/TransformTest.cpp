#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransformObject.h"
#include "platform/geom/Transform.h"

namespace transform_test {

using platform::display::Sprite;
using platform::geom::ColorTransform;
using platform::geom::ColorTransformObject;

// The road a colour tween takes: the object's "transform", its
// "colorTransform", the eight numbers by name, and back.
TEST(Transform, ColourTransformsTravelByNameAsCopies) {
    auto sprite = core::make<Sprite>();
    sprite->set_colorTransform(ColorTransform(0.5, 0.25, 1, 0.75, 10, 20, 30, 40));

    auto transform = core::getProperty(*sprite, "transform").asObject();
    ASSERT_NE(transform, nullptr);
    auto begin = core::getProperty(*transform, "colorTransform").asObject();
    ASSERT_NE(begin, nullptr);
    const std::pair<const char*, double> expected[] = {
        {"redMultiplier", 0.5}, {"greenMultiplier", 0.25}, {"blueMultiplier", 1}, {"alphaMultiplier", 0.75},
        {"redOffset", 10},      {"greenOffset", 20},       {"blueOffset", 30},    {"alphaOffset", 40},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(core::getProperty(*begin, name).asFloat(), value) << name;

    // A copy: writing it leaves the sprite alone until it is set again.
    core::setProperty(*begin, "redOffset", 255);
    EXPECT_EQ(sprite->get_colorTransform().redOffset, 10);

    // A new one, made by its class name as a tween makes it, is the identity.
    const core::ClassInfo* info = core::ClassInfo::find("platform.geom.ColorTransformObject");
    ASSERT_NE(info, nullptr);
    auto tweened = info->create();
    EXPECT_TRUE(static_cast<ColorTransformObject&>(*tweened).value.isIdentity());
    for (const auto& [name, value] : expected) core::setProperty(*tweened, name, value * 2);
    core::setProperty(*transform, "colorTransform", core::Value(tweened));
    const ColorTransform& applied = sprite->get_colorTransform();
    EXPECT_EQ(applied.redMultiplier, 1);
    EXPECT_EQ(applied.greenMultiplier, 0.5);
    EXPECT_EQ(applied.alphaMultiplier, 1.5);
    EXPECT_EQ(applied.blueOffset, 60);
    EXPECT_EQ(applied.alphaOffset, 80);
    // Later changes to the object handed over do not reach the sprite.
    core::setProperty(*tweened, "greenOffset", 1);
    EXPECT_EQ(sprite->get_colorTransform().greenOffset, 40);

    EXPECT_THROW(core::setProperty(*transform, "colorTransform", core::Value()), core::Error);
    EXPECT_EQ(sprite->get_colorTransform().blueOffset, 60);
}

}  // namespace transform_test
