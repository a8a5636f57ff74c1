#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "platform/display/Sprite.h"
#include "platform/filters/BitmapFilter.h"

namespace bitmap_filter_test {

using platform::display::Sprite;
using platform::filters::BitmapFilter;

// A filter kind with one numeric setting, as a tween reaches it by name.
class TestBlur : public BitmapFilter {
    CORE_CLASS(TestBlur)
public:
    explicit TestBlur(double blurX = 0) : blurX(blurX) {}
    core::Ref<BitmapFilter> clone() const override { return core::make<TestBlur>(blurX); }
    double blurX;
};

CORE_DEFINE_CLASS(TestBlur, "tests.platform.TestBlur", BitmapFilter,
                  [](core::ClassInfo& c) { c.field("blurX", &TestBlur::blurX); })

double blurAt(const core::Value& list, int32_t index) {
    auto filter = list.as<core::Array>()->get(index).asObject();
    return core::getProperty(*filter, "blurX").asFloat();
}

TEST(BitmapFilter, DisplayObjectsHandOutAndTakeCopiesOfTheirFilters) {
    auto sprite = core::make<Sprite>();
    auto empty = core::getProperty(*sprite, "filters").as<core::Array>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);

    auto given = core::make<TestBlur>(4);
    core::setProperty(
        *sprite, "filters",
        core::Value(core::make<core::Array>(std::vector<core::Value>{core::Value(given), core::make<TestBlur>(8)})));
    given->blurX = 100;  // the sprite keeps its own copy

    const core::Value first = core::getProperty(*sprite, "filters");
    const core::Value second = core::getProperty(*sprite, "filters");
    EXPECT_NE(first.objectPtr(), second.objectPtr());
    EXPECT_EQ(blurAt(first, 0), 4);
    EXPECT_EQ(blurAt(first, 1), 8);
    // Changing a filter read from the object changes nothing until the list is set again.
    core::setProperty(*first.as<core::Array>()->get(0).asObject(), "blurX", 6);
    EXPECT_EQ(blurAt(core::getProperty(*sprite, "filters"), 0), 4);
    core::setProperty(*sprite, "filters", first);
    EXPECT_EQ(blurAt(core::getProperty(*sprite, "filters"), 0), 6);

    // A list with something that is not a filter is refused whole.
    auto mixed = core::make<core::Array>(std::vector<core::Value>{core::make<TestBlur>(1), core::Value(3)});
    EXPECT_THROW(core::setProperty(*sprite, "filters", core::Value(mixed)), core::Error);
    EXPECT_EQ(core::getProperty(*sprite, "filters").as<core::Array>()->length(), 2);

    core::setProperty(*sprite, "filters", core::Value());
    EXPECT_EQ(core::getProperty(*sprite, "filters").as<core::Array>()->length(), 0);
}

}  // namespace bitmap_filter_test
